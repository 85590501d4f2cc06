// One conversion from a history file to a dBase III table, written through
// "Buffer.dump" in the table's folder and put in place only when complete.
#pragma once

#include <functional>
#include <string>

namespace conversion {

// How the run reaches its user. All three are called on the caller's thread.
struct TConversionReport {
    std::function<void(bool visible)> ShowGauge;
    std::function<void(int percent)> SetPercent;  // a whole percentage, 0-100
    std::function<void(const std::string& text)> ShowMessage;  // returns when dismissed
};

enum class TConversionOutcome {
    Converted,
    TemporaryNotCreated,  // "Buffer.dump" could not be created
    HistoryUnreadable,    // the history file cannot be read or converted
    OutputFailed,         // the table could not be written or put in place
};

constexpr const char* TemporaryFileName = "Buffer.dump";

// Converts `historyPath` into `tablePath`. The outcome is also shown through
// report.ShowMessage. An impossible start date or time in the history file
// is thrown as EConvertError after the run has cleaned up after itself.
TConversionOutcome RunConversion(const std::string& historyPath, const std::string& tablePath,
                                 const TConversionReport& report);

}  // namespace conversion
