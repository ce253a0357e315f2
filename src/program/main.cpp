#include "AppStartup.h"
#include "ImportRun.h"
#include "ReminderRun.h"
#include "LaunchOptions.h"

#include <QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(AureloPlugin)

int main(int argc, char *argv[])
{
    // Before any application object: the reminder-only run has no window and needs no display.
    if (LaunchOptions::remindRequested(argc, argv))
        return runReminderOnly(argc, argv);
    // So too the import from the command line: it parses its options before the application.
    if (ImportRequest::requested(argc, argv))
        return runImportOnly(argc, argv);
    return runApplication(argc, argv);
}
