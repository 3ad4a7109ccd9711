#pragma once
// A conversion run under the progress window, with its cancel, and its closing report:
// failed rows go to the day's import log and the closing message says so.

#include "import/CatalogueImport.h"

#include <functional>

class QWidget;
class frmCataMarcMarcTrans;

// Runs the conversion with the progress window shown; its result.
int intRunWithProgress(
    const QString &title, QWidget *lockSource, const std::function<int(const ImportProgress &)> &conversion);

// The closing message of a stored catalogue, with the rows imported and failed. Failed rows
// and price notes are appended to the day's import log of the log folder; failed rows are
// shown with their reasons (frmImportReport, captioned like the window). The path of the log
// written, or empty text.
QString strReportImport(const ImportRunResult &result, const QString &doneMessage, QWidget *window);

// The catalogue an import stored, shown in the catalogue tree of an open catalogue window.
void subShowImportedCatalogue(const ImportTarget &target);

// The ISO 2709 window's conversion: the target dialog, then the run of its file.
void subConvertIsoFile(frmCataMarcMarcTrans &window);
