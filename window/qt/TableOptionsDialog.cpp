/*
 * Lays out the table options as groups of fields and carries values between them and a
 * TTableOptions. SetOptions writes a whole set into the fields and Options reads it back; the
 * radio buttons' ids are the enum values, so both directions are plain casts. Toggling a radio
 * button runs UpdateEnabled, which disables the fields the present choice does not use. OK goes
 * through accept, where the caller's check sees the values first and a refusal keeps the dialog
 * open with its message shown.
 */
#include "TableOptionsDialog.h"

#include "QtApplication.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace window {

namespace {

// `characters` sets a minimum width, in average characters of the field's font; it does not limit
// what can be typed.
QLineEdit* Field(const QString& name, int characters, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * characters);
    return field;
}

// The label of `field`: its access key goes to the field.
QLabel* Label(const std::string& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(QStringOf(text), parent);
    label->setBuddy(field);
    return label;
}

// A label that wraps: the help's words are long.
QLabel* Words(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(QStringOf(text), parent);
    label->setWordWrap(true);
    return label;
}

// The id is both what checkedId() returns and the end of the object name, so id 2 of "Every" is
// found as "Every2".
QRadioButton* Choice(QButtonGroup* group, int id, const std::string& text, const QString& name, QWidget* parent) {
    auto* button = new QRadioButton(QStringOf(text), parent);
    button->setObjectName(name + QString::number(id));
    group->addButton(button, id);
    return button;
}

}  // namespace

// An empty `check` is allowed and lets any values through. The fields are filled last, once the
// widgets and connections exist.
TTableOptionsDialog::TTableOptionsDialog(const TTableOptions& options, TUserDialogs::TOptionsCheck check, QWidget* parent)
    : QDialog(parent), Check(std::move(check)) {
    const TTableOptionsTexts texts = TableOptionsTexts();
    setObjectName(QStringLiteral("TableOptions"));
    setWindowTitle(QStringOf(texts.Title));
    auto* layout = new QVBoxLayout(this);

    auto* range = new QGroupBox(QStringOf(texts.Range), this);
    auto* rangeLayout = new QGridLayout(range);
    From = Field(QStringLiteral("From"), 22, range);
    To = Field(QStringLiteral("To"), 22, range);
    rangeLayout->addWidget(Label(texts.From, From, range), 0, 0);
    rangeLayout->addWidget(From, 0, 1);
    rangeLayout->addWidget(Label(texts.To, To, range), 0, 2);
    rangeLayout->addWidget(To, 0, 3);
    rangeLayout->addWidget(Words(texts.RangeHint, range), 1, 0, 1, 4);
    layout->addWidget(range);

    auto* channels = new QGroupBox(QStringOf(texts.Channels), this);
    auto* channelLayout = new QGridLayout(channels);
    // Six boxes to a row: i = 7 lands in row 1, column 1, and is named Channel8, as the names
    // count from 1.
    for (std::size_t i = 0; i < Channels.size(); ++i) {
        Channels[i] = new QCheckBox(QStringOf(texts.ChannelNames[i]), channels);
        Channels[i]->setObjectName(QStringLiteral("Channel%1").arg(i + 1));
        channelLayout->addWidget(Channels[i], static_cast<int>(i / 6), static_cast<int>(i % 6));
    }
    layout->addWidget(channels);

    auto* every = new QGroupBox(this);
    auto* everyLayout = new QGridLayout(every);
    everyLayout->addWidget(Words(texts.Every, every), 0, 0, 1, 6);
    Every = new QButtonGroup(this);
    // The choices but the last share row 1, with their position as id. SetOptions finds a button
    // by its enum value, so the texts must come in the order of TEvery. The last one is left for
    // the row below, beside its text field.
    for (int i = 0; i + 1 < static_cast<int>(texts.EveryChoices.size()); ++i)
        everyLayout->addWidget(Choice(Every, i, texts.EveryChoices[static_cast<std::size_t>(i)], QStringLiteral("Every"), every),
                               1, i);
    // The last choice takes the value of Typed as its id, not its position, because UpdateEnabled
    // compares with that value to enable the field beside it.
    const int typed = static_cast<int>(TTableOptions::TEvery::Typed);
    everyLayout->addWidget(Choice(Every, typed, texts.EveryChoices.back(), QStringLiteral("Every"), every), 2, 0, 1, 4);
    TypedEvery = Field(QStringLiteral("TypedEvery"), 8, every);
    everyLayout->addWidget(TypedEvery, 2, 4, 1, 2);
    Aggregate = new QComboBox(every);
    everyLayout->addWidget(Label(texts.Aggregate, Aggregate, every), 3, 0, 1, 4);
    Aggregate->setObjectName(QStringLiteral("Aggregate"));
    for (const std::string& name : texts.Aggregates) Aggregate->addItem(QStringOf(name));
    everyLayout->addWidget(Aggregate, 3, 4, 1, 2);
    layout->addWidget(every);

    auto* split = new QGroupBox(this);
    auto* splitLayout = new QGridLayout(split);
    splitLayout->addWidget(Words(texts.Split, split), 0, 0, 1, 4);
    Split = new QButtonGroup(this);
    // Positions are ids here too, so these texts follow the order of TSplit. They fill row 1 from
    // column 0 and the typed field sits in column 3, which leaves room for three choices.
    for (int i = 0; i < static_cast<int>(texts.SplitChoices.size()); ++i)
        splitLayout->addWidget(Choice(Split, i, texts.SplitChoices[static_cast<std::size_t>(i)], QStringLiteral("Split"), split),
                               1, i);
    TypedSplit = Field(QStringLiteral("TypedSplit"), 12, split);
    splitLayout->addWidget(TypedSplit, 1, 3);
    layout->addWidget(split);

    auto* format = new QGroupBox(QStringOf(texts.Format), this);
    auto* formatLayout = new QGridLayout(format);
    Format = new QButtonGroup(this);
    const int formats = static_cast<int>(texts.Formats.size());
    // One row for each format, with ids in the order of TTableFormat. The rows below are counted
    // from `formats`, so a further format moves them down by itself.
    for (int i = 0; i < formats; ++i)
        formatLayout->addWidget(Choice(Format, i, texts.Formats[static_cast<std::size_t>(i)], QStringLiteral("Format"), format),
                                i, 0, 1, 2);
    DecimalComma = new QCheckBox(QStringOf(texts.DecimalComma), format);
    DecimalComma->setObjectName(QStringLiteral("DecimalComma"));
    formatLayout->addWidget(DecimalComma, formats, 0, 1, 2);
    Separator = Field(QStringLiteral("Separator"), 5, format);
    formatLayout->addWidget(Label(texts.Separator, Separator, format), formats + 1, 0);
    formatLayout->addWidget(Separator, formats + 1, 1, Qt::AlignLeft);
    layout->addWidget(format);

    IsoTime = new QCheckBox(QStringOf(texts.IsoTime), this);
    IsoTime->setObjectName(QStringLiteral("IsoTime"));
    layout->addWidget(IsoTime);
    PortableNames = new QCheckBox(QStringOf(texts.PortableNames), this);
    PortableNames->setObjectName(QStringLiteral("PortableNames"));
    layout->addWidget(PortableNames);
    OneTable = new QCheckBox(QStringOf(texts.OneTable), this);
    OneTable->setObjectName(QStringLiteral("OneTable"));
    layout->addWidget(OneTable);

    Refusal = new QLabel(this);
    Refusal->setObjectName(QStringLiteral("Refusal"));
    Refusal->setWordWrap(true);
    Refusal->setTextFormat(Qt::PlainText);
    QPalette red = Refusal->palette();
    red.setColor(QPalette::WindowText, QColor(176, 0, 0));
    Refusal->setPalette(red);
    Refusal->hide();
    layout->addWidget(Refusal);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringOf(texts.Ok), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("Ok"));
    buttons->addButton(QStringOf(texts.Cancel), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Cancel"));
    QPushButton* defaults = buttons->addButton(QStringOf(texts.Defaults), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QStringLiteral("Defaults"));
    // accept() is virtual, so this reaches the override below and its check, not QDialog's own.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The reset role neither accepts nor rejects: the dialog stays open with the values of a fresh
    // TTableOptions, not those it was opened with.
    connect(defaults, &QPushButton::clicked, this, [this] { SetOptions(TTableOptions{}); });
    layout->addWidget(buttons);

    // A change of choice toggles two buttons, the old one off and the new one on, so UpdateEnabled
    // can run twice; it works from the current state alone, so the repeat changes nothing.
    connect(Every, &QButtonGroup::idToggled, this, [this] { UpdateEnabled(); });
    connect(Split, &QButtonGroup::idToggled, this, [this] { UpdateEnabled(); });
    connect(Format, &QButtonGroup::idToggled, this, [this] { UpdateEnabled(); });
    // Ticking or clearing the box rewrites the separator from its present text and the box's new
    // state. SetOptions blocks this signal while it fills the fields.
    connect(DecimalComma, &QCheckBox::toggled, this, [this](bool on) {
        Separator->setText(QStringOf(SeparatorAfterDecimalComma(Utf8Of(Separator->text()), on)));
    });
    SetOptions(options);
}

void TTableOptionsDialog::SetOptions(const TTableOptions& options) {
    From->setText(QStringOf(options.From));
    To->setText(QStringOf(options.To));
    for (std::size_t i = 0; i < Channels.size(); ++i) Channels[i]->setChecked(options.Channels[i]);
    // The value must be the id of a button in the group, as the result is used without a null
    // test; the same holds for Split and Format. Checking one button unchecks the others, the
    // groups being exclusive.
    Every->button(static_cast<int>(options.Every))->setChecked(true);
    TypedEvery->setText(QStringOf(options.TypedEvery));
    Aggregate->setCurrentIndex(static_cast<int>(options.Aggregate));
    Split->button(static_cast<int>(options.Split))->setChecked(true);
    TypedSplit->setText(QStringOf(options.TypedSplit));
    Format->button(static_cast<int>(options.Format))->setChecked(true);
    {
        // The separator is the one given, not the one the check box offers.
        const QSignalBlocker quiet(DecimalComma);
        DecimalComma->setChecked(options.DecimalComma);
    }
    Separator->setText(QStringOf(options.Separator));
    IsoTime->setChecked(options.IsoTime);
    PortableNames->setChecked(options.PortableNames);
    OneTable->setChecked(options.OneTable);
    // An old refusal spoke of values that have just been replaced.
    Refusal->hide();
    // Called outright, because a button that was already checked emits no toggle.
    UpdateEnabled();
}

TTableOptions TTableOptionsDialog::Options() const {
    // Disabled fields are read as well, so a typed value is kept even when the present choice does
    // not use it.
    TTableOptions options;
    options.From = Utf8Of(From->text().trimmed());
    options.To = Utf8Of(To->text().trimmed());
    for (std::size_t i = 0; i < Channels.size(); ++i) options.Channels[i] = Channels[i]->isChecked();
    // checkedId() is -1 when nothing is checked. The constructor's SetOptions checks one button in
    // each group, and an exclusive group then keeps one checked.
    options.Every = static_cast<TTableOptions::TEvery>(Every->checkedId());
    options.TypedEvery = Utf8Of(TypedEvery->text().trimmed());
    options.Aggregate = static_cast<conversion::TAggregate>(Aggregate->currentIndex());
    options.Split = static_cast<TTableOptions::TSplit>(Split->checkedId());
    options.TypedSplit = Utf8Of(TypedSplit->text().trimmed());
    options.Format = static_cast<conversion::TTableFormat>(Format->checkedId());
    options.DecimalComma = DecimalComma->isChecked();
    // Not trimmed, unlike the other texts: a space or a tab would be lost as a separator.
    options.Separator = Utf8Of(Separator->text());
    options.IsoTime = IsoTime->isChecked();
    options.PortableNames = PortableNames->isChecked();
    options.OneTable = OneTable->isChecked();
    return options;
}

void TTableOptionsDialog::UpdateEnabled() {
    TypedEvery->setEnabled(Every->checkedId() == static_cast<int>(TTableOptions::TEvery::Typed));
    // Enabled for the typed choice as well as the listed ones; EverySample alone turns it off.
    Aggregate->setEnabled(Every->checkedId() != static_cast<int>(TTableOptions::TEvery::EverySample));
    TypedSplit->setEnabled(Split->checkedId() == static_cast<int>(TTableOptions::TSplit::Typed));
    const bool csv = Format->checkedId() == static_cast<int>(conversion::TTableFormat::Csv);
    DecimalComma->setEnabled(csv);
    Separator->setEnabled(csv);
}

// The first check box stands for the whole row of channels. Separator leaves the switch for the
// final return, which also gives a widget for a value outside the enum.
QWidget* TTableOptionsDialog::FieldOf(TOptionField field) const {
    switch (field) {
    case TOptionField::From:
        return From;
    case TOptionField::To:
        return To;
    case TOptionField::Channels:
        return Channels.front();
    case TOptionField::Every:
        return TypedEvery;
    case TOptionField::SplitRows:
        return TypedSplit;
    case TOptionField::Separator:
        break;
    }
    return Separator;
}

void TTableOptionsDialog::accept() {
    if (Check) {
        // The check gets the values exactly as Options() would return them after closing. An empty
        // result means accepted; otherwise the return below skips QDialog::accept, and the dialog
        // stays open.
        if (const std::optional<TOptionsRefusal> refusal = Check(Options())) {
            Refusal->setText(QStringOf(refusal->Message));
            Refusal->show();
            QWidget* field = FieldOf(refusal->Field);
            field->setFocus(Qt::OtherFocusReason);
            // Selected so that typing replaces the refused value. The check box that stands for
            // the channels fails the cast and gets the focus alone.
            if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
            return;
        }
    }
    QDialog::accept();
}

}  // namespace window
