/*
 * Runs a colour dialog modally under the caller's object name and returns what was selected there.
 */
#include "printing/CommonDialogs.h"

#include <QColorDialog>

QColor askColor(QWidget *parent, const QString &dialogName, const QColor &initial)
{
    QColorDialog dialog(initial, parent);
    dialog.setObjectName(dialogName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedColor();
}
