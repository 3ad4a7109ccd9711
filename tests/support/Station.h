#pragma once
// A second workstation that a test leads step by step: this test program started once more
// on the test's database, running one DISABLED_ test that reads its steps from its input.
// The test writes a step as one line and waits for the station's answer line, so two
// stations are brought to the same point (both windows open) before either goes on, with
// no timed wait anywhere: each side waits for the other's line.
//
//   the test:                                the station's DISABLED_ test:
//     Station a(settings(), "Suite.DISABLED_Steps");   StationSteps steps("W01");
//     ASSERT_TRUE(a.start());                          QStringList step;
//     EXPECT_EQ(a.ask({ "open", "3" }), "ok");         while (steps.next(step))
//     ASSERT_TRUE(a.finish()) << a.output();               steps.answer(...);

#include "foundation/LoginState.h"
#include "platform/Database.h"

#include <QMap>
#include <QProcess>
#include <QStringList>

#include <memory>

class Station
{
public:
    Station(const platform::ConnectSettings &settings, const QString &test);
    ~Station();

    // Starts the station with the session settings and env added to this program's
    // environment; false (and a failure) when it does not start.
    [[nodiscard]] bool start(const QMap<QString, QString> &env = {});
    // Writes one step: its words joined by tabs (a word holds no tab and no line break).
    void tell(const QStringList &step);
    // The station's next answer; empty, with a failure recorded, when the station ended or
    // answered nothing within five minutes.
    QString answer();
    QString ask(const QStringList &step)
    {
        tell(step);
        return answer();
    }
    // Ends the station's input and waits for it to end; true when it ended with status 0.
    [[nodiscard]] bool finish();
    // Everything the station wrote on its output.
    QString output() const { return QString::fromUtf8(m_out); }

private:
    QString m_test;
    QProcessEnvironment m_env;
    QProcess m_process;
    QByteArray m_out;
    qsizetype m_read = 0; // how far m_out has been searched for answers
};

// The station's side: for its lifetime the program's session is one of the test's database
// (exportSessionSettings) and the logged-in worker is workerNo.
class StationSteps
{
public:
    explicit StationSteps(const QString &workerNo);
    ~StationSteps();
    // Whether the session opened; a failure is recorded when it did not.
    bool ready() const { return m_db != nullptr; }
    // The next step's words; false when the test ended the input.
    bool next(QStringList &step);
    // The answer to the step (one line; line breaks become " / ").
    void answer(const QString &text);

private:
    std::unique_ptr<platform::Database> m_db;
    platform::Database *m_old = nullptr;
    LoginStateScope m_login;
};
