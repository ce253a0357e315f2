#pragma once

#include "cloud/ServiceSetup.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

class CredentialStore;

// What a start is asked for on its command line and in its environment:
//
//   aurelo [--api-base URL | --api-base=URL] [--record | --remind] [-h | --help]
//
// The service address is --api-base, else the environment's AURELO_API_BASE (set and not
// empty), else the build's API_BASE; an address given either way must pass apiBaseProblem(), the
// rule the build's own value passed. Qt's own options (-platform …) are left to Qt. --remind is
// the daily timer's: show today's reminder when it is due and end, without a window.
struct LaunchOptions
{
    enum class Outcome {
        Run,
        // Print `text` on standard output and end with status 0.
        Help,
        // A start-up failure: `text` on standard error, status 101.
        Refused,
    };
    enum class ApiBaseSource { Build, Environment, CommandLine };

    static constexpr const char *kApiBaseVariable = "AURELO_API_BASE";

    Outcome outcome = Outcome::Run;
    QUrl apiBase = apiBaseUrl();
    ApiBaseSource apiBaseSource = ApiBaseSource::Build;
    QString text;
    bool remind = false;
    // Open on the record screen: a start from a pressed reminder.
    bool record = false;

    // `arguments` with the program's name first and without Qt's own options, as
    // withoutQtOptions() or QCoreApplication::arguments() gives them.
    [[nodiscard]] static LaunchOptions read(const QStringList &arguments,
                                            const QProcessEnvironment &environment);
    // The raw command line less the options the application object takes for itself, so the
    // options are read and answered before there is one: --help needs no display.
    [[nodiscard]] static QStringList withoutQtOptions(int argc, char **argv);

    // How this run's composition root reaches the service.
    // Whether the raw arguments ask for the reminder-only run, before any application object.
    [[nodiscard]] static bool remindRequested(int argc, char **argv);

    [[nodiscard]] ServiceSetup serviceSetup(CredentialStore *credentials) const;
};
