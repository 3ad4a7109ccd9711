/*
 * Copies a set of global tables into members on construction and back on destruction. Both
 * directions use one copy routine over a struct of pointers, once filled with the addresses of the
 * globals and once with those of the members, so the order of the arguments decides between saving
 * and restoring. A table added to the set needs a pointer in the struct, an entry in both
 * initialisers, a member to hold the copy and a line in the routine.
 */
#pragma once
// The cataloguing base-parameter tables as a test found them, given back when the scope ends:
// a test that loads parameter files leaves no tables behind for the tests after it in the
// same process (a record built later would take their default indicators).

#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "marc/CataBaseParam.h"
#include "marc/DiacriticTable.h"

#include <algorithm>
#include <iterator>

namespace marctest {

class CataParamScope
{
public:
    CataParamScope() { copyTables(m_saved, live()); }
    ~CataParamScope() { copyTables(live(), m_saved); }
    // m_saved points into the object itself. A copied scope would carry pointers to the storage of
    // the first one and restore the tables a second time.
    CataParamScope(const CataParamScope &) = delete;
    CataParamScope &operator=(const CataParamScope &) = delete;

private:
    // Holds addresses and owns nothing; the data stay in the globals or in the members below.
    struct Tables
    {
        FieldInfo *fieldInfo;
        int *fieldInfoCnt;
        FixFieldDef *fixField;
        int *fixFieldCnt;
        SimpleMarcItem *simpleMarc;
        int *simpleMarcCnt;
        QVector<AutoFieldRule> *autoField;
        DiacriticEntry *diacritic;
        QVector<SearchPathItem> *dupStrategy;
        int *dupStrategyCnt;
        QStringList *dupKey;
        int *subIdRep;
    };
    // The arrays of several dimensions are copied as one flat run, so these are the totals over
    // all kinds, and for the worksheets over both document classes.
    static constexpr int kFieldInfos = 4 * kFieldInfoSlots, kFixFields = 4 * kFixFieldSlots,
                         kSimpleMarcs = 2 * 2 * kSimpleMarcSlots;

    // The values follow the order of the fields in Tables. Several of them are int pointers, so
    // two swapped counts would still compile.
    static Tables live()
    {
        return { &g_udtFieldInfo[0][0], g_intFieldInfoCnt, &g_udtFixField[0][0], g_intFixFieldCnt,
            &g_udtSimpleMarc[0][0][0], &g_intSimpleMarcCnt[0][0], g_udtAutoField, g_udtDiacritic,
            &g_udtDupStrategy, &g_intDupStrategyCnt, &g_strDupKey, &g_intSubIdRep };
    }
    static void copyTables(const Tables &to, const Tables &from)
    {
        std::copy_n(from.fieldInfo, kFieldInfos, to.fieldInfo);
        std::copy_n(from.fieldInfoCnt, 4, to.fieldInfoCnt);
        std::copy_n(from.fixField, kFixFields, to.fixField);
        std::copy_n(from.fixFieldCnt, 4, to.fixFieldCnt);
        std::copy_n(from.simpleMarc, kSimpleMarcs, to.simpleMarc);
        std::copy_n(from.simpleMarcCnt, 4, to.simpleMarcCnt);
        std::copy_n(from.autoField, 4, to.autoField);
        // Takes the length from the live array, so the copy and the member below follow a change
        // of its size.
        std::copy_n(from.diacritic, std::size(g_udtDiacritic), to.diacritic);
        *to.dupStrategy = *from.dupStrategy;
        *to.dupStrategyCnt = *from.dupStrategyCnt;
        *to.dupKey = *from.dupKey;
        *to.subIdRep = *from.subIdRep;
    }

    // The saved copies, laid out as the live tables.
    FieldInfo m_fieldInfo[kFieldInfos];
    int m_fieldInfoCnt[4];
    FixFieldDef m_fixField[kFixFields];
    int m_fixFieldCnt[4];
    SimpleMarcItem m_simpleMarc[kSimpleMarcs];
    int m_simpleMarcCnt[4];
    QVector<AutoFieldRule> m_autoField[4];
    DiacriticEntry m_diacritic[std::size(g_udtDiacritic)];
    QVector<SearchPathItem> m_dupStrategy;
    int m_dupStrategyCnt = 0;
    QStringList m_dupKey;
    int m_subIdRep = 0;
    // Lists the members in the same order as live() lists the globals, so the two structs match
    // field by field.
    Tables m_saved { m_fieldInfo, m_fieldInfoCnt, m_fixField, m_fixFieldCnt, m_simpleMarc, m_simpleMarcCnt,
        m_autoField, m_diacritic, &m_dupStrategy, &m_dupStrategyCnt, &m_dupKey, &m_subIdRep };
};

} // namespace marctest
