/*
 * Names the table's time and channel columns, with an underscore for the space in portable names.
 */
#include "FieldNames.h"

namespace conversion {

std::string TimeFieldName(TFieldNames names) { return names == TFieldNames::Portable ? "REC_TIME" : "Rec Time"; }

std::string ChannelFieldName(int number, TFieldNames names) {
    return (names == TFieldNames::Portable ? "CH_" : "CH ") + std::to_string(number);
}

}  // namespace conversion
