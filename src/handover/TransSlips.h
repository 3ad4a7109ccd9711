#pragma once
// The slip sheet of the shelf-number slips: the size of a slip and the margins of the sheet
// as the user configured them (section "TransLabel" of the per-user settings), the title
// above the place's shelf label.

#include "printing/SpineLabels.h"

class QSettings;

// The parameters stored in the settings, each key beside its default.
spinelabels::LabelParams LIB_TransSlipParams(const QSettings &settings);
// The same from the user's settings.
spinelabels::LabelParams LIB_TransSlipParams();
