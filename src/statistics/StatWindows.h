#pragma once
// The yearly order statistics windows, registered with the command dispatcher.

void LIB_RegisterStatisticsWindows();
