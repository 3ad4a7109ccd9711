#pragma once
// Watches calls of stored procedures: the named procedures are swapped for wrappers that
// record each call by name, counted together, and can fail the call of a given number
// (another workstation's refusal, a lost statement) with an error of the server's kind.
// The procedures are put back when it goes.
//
//   ProcedureCalls calls({ "insert_a", "insert_b" });
//   calls.failCall(3); // the third call of either fails
//   ... the save ...
//   EXPECT_EQ(calls.names(), (QStringList { "insert_a", "insert_b", "insert_b" }));

#include "server/Catalog.h"

#include <QStringList>
#include <QVector>

#include <functional>

class ProcedureCalls
{
public:
    explicit ProcedureCalls(const QStringList &procedures)
    {
        auto &catalog = server::Catalog::instance();
        for (const QString &name : procedures) {
            const server::Procedure *p = catalog.findProcedure(name);
            if (!p)
                continue;
            m_saved.append(*p);
            const server::Procedure original = *p;
            catalog.procedure(
                original.name, original.argCount,
                [this, original](server::ProcContext &call) {
                    m_names << original.name;
                    if (m_failAt > 0 && int(m_names.size()) == m_failAt)
                        return call.fail(20999, QStringLiteral("forced failure of call %1").arg(m_failAt));
                    const auto result = original.fn(call);
                    if (m_afterCall)
                        m_afterCall(original.name);
                    return result;
                },
                original.oneStatement);
        }
    }
    ~ProcedureCalls()
    {
        for (const server::Procedure &p : m_saved)
            server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement);
    }
    ProcedureCalls(const ProcedureCalls &) = delete;
    ProcedureCalls &operator=(const ProcedureCalls &) = delete;

    // Fails the n-th call counted from the last reset (0: none fails).
    void failCall(int n) { m_failAt = n; }
    // Runs after every call that got through, with the procedure's name: what the user does
    // while the statement runs (a click that the next yield takes in).
    void afterCall(std::function<void(const QString &)> then) { m_afterCall = std::move(then); }
    void reset()
    {
        m_names.clear();
        m_failAt = 0;
    }
    // Which procedures were swapped (a name the catalog does not hold is left out).
    int watched() const { return int(m_saved.size()); }
    const QStringList &names() const { return m_names; }

private:
    QVector<server::Procedure> m_saved;
    QStringList m_names;
    int m_failAt = 0;
    std::function<void(const QString &)> m_afterCall;
};
