#pragma once
// The subfield reads of index building: a record's fields sorted by tag once, so that
// the values of every field designation cost a look-up and a walk over the fields of its tag
// rather than a directory walk per value.

#include "marc/MarcRecord.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <utility>
#include <vector>

class MarcFieldsByTag
{
public:
    using Values = QVarLengthArray<QStringView, 8>;

    // The record must outlive the object and stay unchanged while it is used.
    explicit MarcFieldsByTag(const MarcRecord &rec);

    bool hasTag(QStringView tag) const;
    // The values that strGetSubfieldValue gives for the designation (TTTc, blanks around it
    // ignored), call after call from reset cursors, up to its first empty one.
    void subfieldValues(QStringView spec, Values &out) const;

private:
    QStringView fieldText(int index) const;
    std::pair<const std::pair<quint64, int> *, const std::pair<quint64, int> *> withTag(
        QStringView tag) const;

    const MarcRecord &m_rec;
    std::vector<std::pair<quint64, int>> m_byTag; // (tag, directory index), sorted
    struct Field
    {
        QStringView text;
        QString decoded; // when the data area cannot show the field as text
        bool read = false;
    };
    mutable std::vector<Field> m_fields; // by directory index
};
