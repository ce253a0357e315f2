#include "AppStartup.h"
#include "ReminderRun.h"
#include "LaunchOptions.h"

#include <QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(AureloPlugin)

int main(int argc, char *argv[])
{
    // Before any application object: the reminder-only run has no window and needs no display.
    if (LaunchOptions::remindRequested(argc, argv))
        return runReminderOnly(argc, argv);
    return runApplication(argc, argv);
}
