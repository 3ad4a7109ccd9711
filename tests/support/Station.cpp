/*
 * Runs both ends of a line protocol between a test and a second process of the same test program.
 * Station starts that process filtered to one test, writes steps to its input and picks the marked
 * answers out of its collected output. StationSteps, in the child, swaps in a session of its own,
 * reads the steps and prints the answers. The order is start, then tell and answer in turn, then
 * finish, whose closed input ends the child's step loop.
 */
#include "support/Station.h"

#include "foundation/LibDb.h"
#include "support/DbFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

// Marks the station's answers among whatever else the program writes (GoogleTest's lines).
const QByteArray kAnswer = "STATION-ANSWER\t";
// In milliseconds, as QProcess takes it.
constexpr int kLongestWait = 300000;

LoginState workerState(const QString &workerNo)
{
    LoginState state = LIB_CurrentLoginState();
    state.userNo = workerNo;
    return state;
}

} // namespace

Station::Station(const platform::ConnectSettings &settings, const QString &test)
    : m_test(test)
    , m_env(QProcessEnvironment::systemEnvironment())
{
    exportSessionSettings(m_env, settings);
    // Left set, it would make the child's main add its exclusions to the filter that picks the
    // station's test.
    m_env.remove(QStringLiteral("SERIALS_TEST_KIND"));
    // the station's warnings go to this program's error output, never into a pipe nobody reads
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

Station::~Station()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool Station::start(const QMap<QString, QString> &env)
{
    QProcessEnvironment own = m_env;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        own.insert(it.key(), it.value());
    m_process.setProcessEnvironment(own);
    m_process.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + m_test });
    const bool started = m_process.waitForStarted(kLongestWait);
    EXPECT_TRUE(started) << m_test.toStdString() << ": " << m_process.errorString().toStdString();
    return started;
}

void Station::tell(const QStringList &step)
{
    m_process.write(step.join(u'\t').toUtf8() + '\n');
    m_process.waitForBytesWritten(kLongestWait);
}

QString Station::answer()
{
    for (;;) {
        m_out += m_process.readAllStandardOutput();
        // The search starts just past the last answer taken, so each is given once. With
        // "x\nSTATION-ANSWER\tok\n", at is 2, end is 19, the text is the 2 bytes from 17, and
        // m_read becomes 20. A marker whose line break has not arrived leaves end at -1 and m_read
        // unchanged.
        const qsizetype at = m_out.indexOf(kAnswer, m_read);
        const qsizetype end = at < 0 ? -1 : m_out.indexOf('\n', at);
        if (end >= 0) {
            m_read = end + 1;
            return QString::fromUtf8(m_out.mid(at + kAnswer.size(), end - at - kAnswer.size()));
        }
        // what an ended station wrote last is still read above before this gives up
        const bool ended = m_process.state() == QProcess::NotRunning;
        if (ended && m_process.bytesAvailable() == 0) {
            ADD_FAILURE() << m_test.toStdString() << " ended without an answer:\n" << output().toStdString();
            return QString();
        }
        // The wait also returns false when the process ends, so the state is tested again; an
        // ended station goes round the loop once more to have its last output read.
        if (!ended && !m_process.waitForReadyRead(kLongestWait)
            && m_process.state() != QProcess::NotRunning) {
            ADD_FAILURE() << m_test.toStdString() << " gave no answer within five minutes:\n"
                          << output().toStdString();
            return QString();
        }
    }
}

bool Station::finish()
{
    m_process.closeWriteChannel();
    const bool ended = m_process.waitForFinished(kLongestWait);
    m_out += m_process.readAllStandardOutput();
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

StationSteps::StationSteps(const QString &workerNo)
    : m_db(openExportedSession())
    , m_login(workerState(workerNo))
{
    if (!m_db)
        return;
    m_old = g_objOraDB;
    g_objOraDB = m_db.get();
}

StationSteps::~StationSteps()
{
    // Done before the members are destroyed, so g_objOraDB does not point to m_db once that
    // session is gone.
    if (m_db)
        g_objOraDB = m_old;
}

bool StationSteps::next(QStringList &step)
{
    std::string line;
    if (!std::getline(std::cin, line))
        return false;
    step = QString::fromStdString(line).split(u'\t');
    return true;
}

void StationSteps::answer(const QString &text)
{
    QString oneLine = text;
    oneLine.replace(u'\n', QLatin1String(" / "));
    // std::endl flushes; otherwise the line could stay buffered in the pipe's writer while the
    // test waits for it.
    std::cout << kAnswer.constData() << oneLine.toStdString() << std::endl;
}
