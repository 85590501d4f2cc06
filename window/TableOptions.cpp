/*
 * Turns the choices of the table options dialog into the shape a conversion runs with, and puts
 * that shape back into words for the user. ShapeOf parses and checks the dialog's fields and
 * returns either a complete shape or a refusal that carries the field at fault and its message.
 * AppliedOptions and AppliedOptionsLine work from the finished shape, not from the dialog's
 * fields, so they describe what the run will do. TableOptionsTexts supplies the dialog's labels,
 * and the refusals take several field names from those same labels, so both agree in any language.
 */
#include "TableOptions.h"

#include "FieldNames.h"
#include "Messages.h"
#include "ShapeValues.h"
#include "WindowTexts.h"
#include "base/Translation.h"

namespace window {

using conversion::TShapeValue;
using conversion::TTableShape;

namespace {

// A label's words as a refusal names its field: without the access key
// and the colon.
std::string LabelWords(const std::string& label) {
    std::string words = WithoutAccessKey(label);
    // A translated label may end in the full-width colon, which takes several bytes in UTF-8, so
    // the ending is compared and cut by the colon's own size. "&From:" becomes "From".
    for (const std::string colon : {":", "："})
        if (words.size() >= colon.size() && words.compare(words.size() - colon.size(), colon.size(), colon) == 0)
            words.resize(words.size() - colon.size());
    return words;
}

// The fields' names as the refusals give them: the words of the label
// beside the field, or of the choices it belongs to.
std::string FieldName(TOptionField field) {
    switch (field) {
    case TOptionField::From:
        return LabelWords(TableOptionsTexts().From);
    case TOptionField::To:
        return LabelWords(TableOptionsTexts().To);
    case TOptionField::Channels:
        return Tr("Channels");
    case TOptionField::Every:
        return Tr("One record per");
    case TOptionField::SplitRows:
        // Relies on the typed row count being the last of the split choices: "&N:" gives "N". A
        // choice added after it would change the name in the refusal.
        return LabelWords(TableOptionsTexts().SplitChoices.back());
    case TOptionField::Separator:
        break;
    }
    return Tr("Separator");
}

// Builds the refusal for a value that did not parse; the value is quoted as it was typed, and
// `kind` tells the message what was expected.
TOptionsRefusal Refused(TOptionField field, const std::string& value, TShapeValue kind) {
    return {field, conversion::BadShapeValueMessage(FieldName(field), value, kind)};
}

// Each aggregate as the dialog names it, and as the applied options do.
std::string AggregateWords(conversion::TAggregate aggregate) {
    // The dialog's list and the applied options both take their words from here, so an aggregate
    // has the same name in both.
    switch (aggregate) {
    case conversion::TAggregate::Mean:
        return Tr("mean");
    case conversion::TAggregate::Min:
        return Tr("minimum");
    case conversion::TAggregate::Max:
        return Tr("maximum");
    case conversion::TAggregate::First:
        return Tr("first");
    case conversion::TAggregate::Last:
        break;
    }
    return Tr("last");
}

}  // namespace

// The bucket length of a fixed choice in seconds. 0 means no buckets, the value ShapeOf and
// AppliedOptions test for with > 0. A typed length also gives 0 here, so ShapeOf must parse its
// text instead of calling this.
std::int64_t EverySecondsOf(TTableOptions::TEvery every) {
    using TEvery = TTableOptions::TEvery;
    switch (every) {
    case TEvery::Second:
        return 1;
    case TEvery::TenSeconds:
        return 10;
    case TEvery::Minute:
        return 60;
    case TEvery::TenMinutes:
        return 600;
    case TEvery::Hour:
        return 3600;
    case TEvery::EverySample:
    case TEvery::Typed:
        break;
    }
    return 0;
}

// Checks the fields in a fixed order and returns at the first one that fails, so the user gets one
// refusal at a time. The shape is local until the end, so a refusal never hands out a half-filled
// one.
conversion::TResult<TTableShape, TOptionsRefusal> ShapeOf(const TTableOptions& options) {
    TTableShape shape;
    // An empty field sets no limit on that side; HasFrom and HasTo record which limits exist, so
    // no time value has to stand for "none".
    if (!options.From.empty()) {
        const auto second = conversion::ParseShapeTime(options.From);
        if (!second) return Refused(TOptionField::From, options.From, TShapeValue::Time);
        shape.HasFrom = true;
        shape.FromSecond = *second;
    }
    if (!options.To.empty()) {
        const auto second = conversion::ParseShapeTime(options.To);
        if (!second) return Refused(TOptionField::To, options.To, TShapeValue::Time);
        shape.HasTo = true;
        shape.ToSecond = *second;
    }
    // Records are taken with From <= time < To: a range that does not
    // start before it ends holds none, whatever the recording.
    if (shape.HasFrom && shape.HasTo && shape.FromSecond >= shape.ToSecond)
        return TOptionsRefusal{TOptionField::From,
                               conversion::EmptyRangeMessage(FieldName(TOptionField::From), options.From,
                                                             FieldName(TOptionField::To), options.To)};
    std::vector<int> channels;
    // Ticks are counted from 0 and channels from 1: ticks on the first and third boxes give
    // channels 1 and 3.
    for (std::size_t i = 0; i < options.Channels.size(); ++i)
        if (options.Channels[i]) channels.push_back(static_cast<int>(i) + 1);
    // Has to be refused here, because an empty channel list in the shape stands for all channels,
    // the opposite of what was ticked.
    if (channels.empty()) return TOptionsRefusal{TOptionField::Channels, Tr("Channels: choose at least one channel")};
    // All of them is every channel the file has, as without --channels; an
    // unticked one is left out, and a file without a ticked one keeps the
    // others.
    if (channels.size() < options.Channels.size()) {
        shape.Channels = channels;
        shape.WhereRecorded = true;
    }
    // The typed text is parsed only when its choice is selected, so leftover text beside another
    // choice cannot cause a refusal.
    if (options.Every == TTableOptions::TEvery::Typed) {
        const auto seconds = conversion::ParseBucketLength(options.TypedEvery);
        if (!seconds) return Refused(TOptionField::Every, options.TypedEvery, TShapeValue::Every);
        shape.EverySeconds = *seconds;
    } else {
        shape.EverySeconds = EverySecondsOf(options.Every);
    }
    // Without buckets there is nothing to aggregate, and the shape keeps its default whatever the
    // dialog has selected.
    if (shape.EverySeconds > 0) shape.Aggregate = options.Aggregate;
    // The choice of one table matches neither test and leaves SplitRows as the shape has it by
    // default.
    if (options.Split == TTableOptions::TSplit::Spreadsheet) shape.SplitRows = conversion::SpreadsheetRows;
    if (options.Split == TTableOptions::TSplit::Typed) {
        const auto rows = conversion::ParseSplitRows(options.TypedSplit);
        if (!rows) return Refused(TOptionField::SplitRows, options.TypedSplit, TShapeValue::SplitRows);
        shape.SplitRows = *rows;
    }
    shape.Format = options.Format;
    // The decimal comma and the separator concern CSV alone. For the other formats they stay at
    // their defaults, and an unusable separator text is not refused.
    if (shape.Format == conversion::TTableFormat::Csv) {
        shape.DecimalComma = options.DecimalComma;
        const auto delimiter = conversion::ParseDelimiter(options.Separator);
        if (!delimiter) return Refused(TOptionField::Separator, options.Separator, TShapeValue::Delimiter);
        shape.Delimiter = *delimiter;
    }
    shape.IsoTime = options.IsoTime;
    if (options.PortableNames) shape.Names = conversion::TFieldNames::Portable;
    return shape;
}

// Gives the separator to show once the decimal comma has been switched to `decimalComma`. Text
// equal to the default of the opposite setting is taken as untouched and replaced by the new
// default, which is ";" with decimal commas; other text is the user's own and stays. A default
// typed by hand cannot be told from an untouched one and changes too.
std::string SeparatorAfterDecimalComma(const std::string& separator, bool decimalComma) {
    if (separator == conversion::DelimiterText(conversion::DefaultDelimiter(!decimalComma)))
        return conversion::DelimiterText(conversion::DefaultDelimiter(decimalComma));
    return separator;
}

// Adds one phrase for each setting that departs from the plain table, in a fixed order. `oneTable`
// is passed separately because joining files is not part of the shape.
std::vector<std::string> AppliedOptions(const TTableShape& shape, bool oneTable) {
    std::vector<std::string> applied;
    if (oneTable) applied.push_back(Tr("one table from several files"));
    if (shape.HasFrom && shape.HasTo)
        applied.push_back(Tr("from %s to %s", conversion::ShapeTimeText(shape.FromSecond),
                             conversion::ShapeTimeText(shape.ToSecond)));
    else if (shape.HasFrom)
        applied.push_back(Tr("from %s", conversion::ShapeTimeText(shape.FromSecond)));
    else if (shape.HasTo)
        applied.push_back(Tr("to %s", conversion::ShapeTimeText(shape.ToSecond)));
    // The count picks singular or plural while the text shows the list itself: channels 1 and 3
    // count as 2 and take the plural.
    if (!shape.Channels.empty())
        applied.push_back(TrN("channel %s", "channels %s", shape.Channels.size(), conversion::ChannelListText(shape.Channels)));
    if (shape.EverySeconds > 0)
        applied.push_back(Tr("one record per %s (%s)", conversion::BucketLengthText(shape.EverySeconds),
                             AggregateWords(shape.Aggregate)));
    // The number is passed twice: as a value to choose the plural form, and with its digits
    // grouped for display.
    if (shape.SplitRows > 0)
        applied.push_back(TrN("at most %s record per table", "at most %s records per table", shape.SplitRows,
                              conversion::GroupedDigits(shape.SplitRows)));
    if (shape.Format == conversion::TTableFormat::Csv) {
        // A tab would be invisible between quotes, so it is named by a word; another delimiter is
        // shown quoted, as in ";".
        std::string separator = Tr("tabs");
        if (shape.Delimiter != '\t') {
            separator = std::string(1, '"');
            separator += shape.Delimiter;
            separator += '"';
        }
        applied.push_back(shape.DecimalComma ? Tr("CSV text with %s and decimal commas", separator)
                                             : Tr("CSV text with %s", separator));
    }
    // The dBase format gets no phrase, being the table made without any options.
    if (shape.Format == conversion::TTableFormat::Xlsx) applied.push_back(Tr("a workbook"));
    if (shape.IsoTime) applied.push_back(Tr("ISO times"));
    if (shape.Names == conversion::TFieldNames::Portable) applied.push_back(Tr("portable field names"));
    return applied;
}

std::string AppliedOptionsLine(const TTableShape& shape, bool oneTable) {
    const std::vector<std::string> applied = AppliedOptions(shape, oneTable);
    // An empty result tells the caller that there is nothing to show, so the heading never appears
    // without phrases after it.
    if (applied.empty()) return {};
    std::string list;
    for (const std::string& phrase : applied) {
        // TRANSLATORS: between two phrases of the table options' list.
        if (!list.empty()) list += Tr(", ");
        list += phrase;
    }
    return Tr("Table options: %s", list);
}

// Builds the texts anew on each call, in the language Tr gives at that moment. The character after
// each & is the access key, and no two texts here share one; a new or changed label needs a key
// that is still free.
TTableOptionsTexts TableOptionsTexts() {
    TTableOptionsTexts texts;
    texts.Title = Tr("Table options");
    texts.Range = Tr("Only the records with From <= time < To");
    texts.From = Tr("&From:");
    texts.To = Tr("&To:");
    texts.RangeHint = Tr("YYYY/MM/DD hh:mm:ss, or a date alone for its 00:00:00 (YYYY-MM-DD too, and T for "
                         "the space); empty: the whole recording");
    texts.Channels = Tr("Only these &channels; each keeps its number");
    // Starts at 1, so the name at index 0 belongs to channel 1, the same offset ShapeOf applies to
    // the ticks.
    for (int number = 1; number <= conversion::MaxChannels; ++number)
        texts.ChannelNames.push_back(conversion::ChannelFieldName(number));
    texts.Every = Tr("One record per time bucket, counted from midnight; the record shows the bucket's start");
    // The captions stand for no buckets, then 1, 10, 60, 600 and 3600 seconds as EverySecondsOf
    // returns them, then the typed length. The limit in the last one comes from the constant, so
    // the hint follows it when it changes.
    texts.EveryChoices = {Tr("&every sample"), Tr("&1 s"), Tr("10 &s"), Tr("1 &min"), Tr("1&0 min"), Tr("1 &h"),
                          Tr("&other (10s, 15min, 2h... at most %dh):", conversion::MaxBucketHours)};
    texts.Aggregate = Tr("What a &bucket's record holds:");
    texts.Aggregates = {AggregateWords(conversion::TAggregate::Mean), AggregateWords(conversion::TAggregate::Min),
                        AggregateWords(conversion::TAggregate::Max), AggregateWords(conversion::TAggregate::First),
                        AggregateWords(conversion::TAggregate::Last)};
    texts.Split = Tr("Tables of at most N records: NAME-1, NAME-2...");
    // The typed count must stay last, since FieldName takes the field's name from the end of this
    // list.
    texts.SplitChoices = {Tr("one tab&le"),
                          Tr("%s (&what a spreadsheet shows)", conversion::GroupedDigits(conversion::SpreadsheetRows)),
                          Tr("&N:")};
    texts.Format = Tr("Format");
    // The row limit shown for workbooks is the same constant that ShapeOf uses for the spreadsheet
    // split, so the two labels and the split agree.
    texts.Formats = {Tr("&dBase table (.dbf)"), Tr("CSV te&xt (UTF-8, CRLF, header row; .csv)"),
                     Tr("Excel wor&kbook (real dates, further sheets past %s records; .xlsx)",
                        conversion::GroupedDigits(conversion::SpreadsheetRows))};
    texts.DecimalComma = Tr("CSV &values as 12,3456, with \";\" as the default separator");
    texts.Separator = Tr("The CSV se&parator (\"tab\" for a tab):");
    texts.IsoTime = Tr("Times as &YYYY-MM-DDThh:mm:ss, in the table or the CSV");
    texts.PortableNames = Tr("F&ield names REC_TIME, CH_1... that every reader takes as they are");
    texts.OneTable = Tr("Convert several files…: one table from &all, their records in time order");
    texts.Ok = Tr("OK");
    texts.Cancel = Tr("Cancel");
    texts.Defaults = Tr("Defa&ults");
    return texts;
}

}  // namespace window
