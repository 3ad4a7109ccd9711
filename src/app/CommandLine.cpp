/*
 * Sorts the arguments into a CommandLine value and touches nothing else, so it can run before Qt
 * starts. The switches for help, version and database password count only when they stand alone;
 * otherwise an optional -t is taken off the front and one login word may follow. Words left over
 * make the whole line invalid.
 */
#include "CommandLine.h"

#include "foundation/LoginTicket.h"

namespace {

bool isLoginWord(const QString &word)
{
    return word.contains(u'/');
}

} // namespace

CommandLine parseCommandLine(const QStringList &args)
{
    CommandLine out;
    QStringList rest = args;
    if (rest.size() == 1) {
        const QString &only = rest.first();
        if (only == QLatin1String("--help") || only == QLatin1String("-h")) {
            out.action = CommandLine::Action::Help;
            return out;
        }
        if (only == QLatin1String("--version")) {
            out.action = CommandLine::Action::Version;
            return out;
        }
        if (only == QLatin1String("--set-db-password")) {
            out.action = CommandLine::Action::SetDbPassword;
            return out;
        }
    }
    if (!rest.isEmpty() && rest.first() == QLatin1String("-t")) {
        out.terminalMode = true;
        rest.removeFirst();
    }
    if (rest.size() == 1 && isLoginWord(rest.first())) {
        out.login = rest.first();
        // The split is at the first slash, so a password may hold more of them: for A1/x/y the
        // part tested is x/y. isLoginWord has made sure that a slash is there.
        out.ticket = LIB_IsTicket(out.login.mid(out.login.indexOf(u'/') + 1));
        rest.clear();
    }
    // Everything gathered so far is dropped, -t included: `-t A1/x more` ends as Invalid with no
    // login.
    if (!rest.isEmpty())
        out = CommandLine { CommandLine::Action::Invalid, false, QString(), false };
    return out;
}

QString usageText(const QString &program)
{
    return QStringLiteral(
        "Usage: %1 [-t] [worker/password]\n"
        "       %1 --set-db-password\n"
        "       %1 --help | --version\n"
        "\n"
        "  -t                 name the station after the remote desktop client\n"
        "                     (terminal services) instead of this computer\n"
        "  worker/password    log in at once as this worker; everything after the\n"
        "                     first \"/\" is the password\n"
        "  worker/%2<ticket>\n"
        "                     log in with the one-time ticket that another module\n"
        "                     of the suite drew for this worker (valid once, for a minute)\n"
        "  --set-db-password  read the database password from standard input and\n"
        "                     store it scrambled in the settings file\n"
        "  --help             print this text and end\n"
        "  --version          print the version and end\n")
        .arg(program, kTicketMarker);
}
