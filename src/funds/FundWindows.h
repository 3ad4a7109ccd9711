#pragma once
// The windows of the subscribers' fund accounts, made available to the main window's
// commands.

void LIB_RegisterFundWindows();
