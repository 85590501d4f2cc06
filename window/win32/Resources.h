// Numbers of the resources in HisToDbf.rc.
#pragma once

#define HIS2DBF_ICON 1
// The button's picture painted for 100, 150 and 200 % (96, 144, 192 dots
// per inch), run-length coded (PictureRuns.h).
#define HIS2DBF_ARTWORK_100 100
#define HIS2DBF_ARTWORK_150 150
#define HIS2DBF_ARTWORK_200 200
