// The names of a table's fields, the same in the dBase table, the CSV text
// and the workbook, and for the channels wherever they are shown: "Rec
// Time", then "CH n" for the channel of recording number n (from 1); or, as
// every reader takes them, "REC_TIME" and "CH_n".
#pragma once

#include <string>

namespace conversion {

enum class TFieldNames { Recorder, Portable };

std::string TimeFieldName(TFieldNames names = TFieldNames::Recorder);
std::string ChannelFieldName(int number, TFieldNames names = TFieldNames::Recorder);

}  // namespace conversion
