// The main window as both faces build it: sizes in pixels at 100 %, colours,
// the font and the texts. Texts are UTF-8.
#pragma once

#include <cstdint>

namespace window::design {

struct TColour {
    std::uint8_t Red, Green, Blue;
    friend constexpr bool operator==(const TColour&, const TColour&) = default;
};

struct TRect {
    int Left, Top, Width, Height;
};

constexpr int ClientWidth = 237;
constexpr int ClientHeight = 178;
constexpr const char* Caption = "無紙紀錄儀HIS轉DBF轉檔程式";
constexpr TColour FormColour{61, 56, 48};
constexpr const char* FontName = "MS Sans Serif";
constexpr int FontHeight = -11;  // negative: the height of the characters, without leading

// SpeedButton1 and its picture.
constexpr TRect ButtonRect{9, 8, 220, 150};
constexpr int PictureWidth = 220;
constexpr int PictureHeight = 149;
constexpr TColour EdgeHighlight{255, 255, 255};
constexpr TColour EdgeShadow{128, 128, 128};

// CGauge_Progress, docked to the bottom edge across the whole width.
constexpr int GaugeHeight = 13;
constexpr TRect GaugeRect{0, ClientHeight - GaugeHeight, ClientWidth, GaugeHeight};
constexpr TColour GaugeFill{50, 55, 252};
constexpr TColour GaugeBack{255, 255, 255};
constexpr TColour GaugeBorder{0, 0, 0};
// Its progress is the percentage itself.
constexpr int GaugeMin = 0;
constexpr int GaugeMax = 100;

// OpenDialog_HIS and SaveDialog_DBF. A filter is pairs of description and
// patterns, all separated by "|"; patterns are separated by ";".
constexpr const char* OpenTitle = "Please Select the HIS File";
constexpr const char* OpenFilter = "History File (*.HIS)|*.HIS;*.his";
constexpr const char* SaveTitle = "Please Input the output DBF file name";
constexpr const char* SaveFilter = "DBF File (*.dbf)|*.dbf";
constexpr const char* SaveDefaultExt = "dbf";

}  // namespace window::design
