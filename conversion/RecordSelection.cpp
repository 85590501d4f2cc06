/*
 * Builds the selection that covers a whole recording, with its full record count and each channel
 * in index order, and words the fault for lost readings.
 */
#include "RecordSelection.h"

namespace conversion {

TRecordSelection WholeRecording(const THisData& data) {
    TRecordSelection selection;
    selection.RecordCount = data.SampleCount();
    for (int i = 0; i < data.ChannelCount(); ++i) selection.Channels.push_back(i);
    return selection;
}

THisFault ReadingsLost() {
    return THisFault{"it could not be read to the end (it changed or shrank while it was being read)"};
}

}  // namespace conversion
