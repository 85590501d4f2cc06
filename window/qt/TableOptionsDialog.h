// The table options dialog on Qt widgets: the fields of TTableOptions with
// the texts of TableOptionsTexts, OK, Cancel and "Defaults". A bad value is
// refused in the dialog itself, in a line under the fields, and the focus
// goes to its field.
#pragma once

#include "UserDialogs.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace window {

class TTableOptionsDialog : public QDialog {
    Q_OBJECT

public:
    TTableOptionsDialog(const TTableOptions& options, TUserDialogs::TOptionsCheck check, QWidget* parent = nullptr);

    // What the fields hold now.
    TTableOptions Options() const;
    // Fills the fields.
    void SetOptions(const TTableOptions& options);

    void accept() override;

private:
    void UpdateEnabled();
    QWidget* FieldOf(TOptionField field) const;

    TUserDialogs::TOptionsCheck Check;
    QLineEdit* From;
    QLineEdit* To;
    std::array<QCheckBox*, conversion::MaxChannels> Channels{};
    QButtonGroup* Every;
    QLineEdit* TypedEvery;
    QComboBox* Aggregate;
    QButtonGroup* Split;
    QLineEdit* TypedSplit;
    QButtonGroup* Format;
    QCheckBox* DecimalComma;
    QLineEdit* Separator;
    QCheckBox* IsoTime;
    QCheckBox* PortableNames;
    QCheckBox* OneTable;
    QLabel* Refusal;
};

}  // namespace window
