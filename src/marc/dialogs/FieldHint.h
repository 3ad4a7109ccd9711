#pragma once
// What the field hint box shows of a field description, and where its Help button leads.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

struct FieldInfo;

// The first description of the kind (0 to 3) whose tag equals `tag` exactly; -1 when
// none, also for a kind outside 0 to 3.
int intFindFieldInfo(int kind, const QString &tag);

// "N" for a field flag whose number is 0, else "Y"; a subfield flag is "Y" only for 1.
// A flag that is not a digit shows "?": the description file is faulty there.
QString strFieldFlagText(const QString &flag);
QString strSubfieldFlagText(const QString &flag);

// The rows of the hint list, four columns each: the field row, the two indicator rows,
// then one row per subfield in stored order.
QVector<QStringList> FieldHintRows(const FieldInfo &field, const QString &tag);

// The digits of a tag, in order; nothing else of it reaches an address.
QString strTagDigits(const QString &tag);
// The documentation page of a field of the kind; the sites' scheme and host are the
// per-user settings "Online/CnMarcSite" and "Online/UsMarcSite".
QUrl FieldHelpUrl(int kind, const QString &tag);
QString strCnMarcSite();
QString strUsMarcSite();
