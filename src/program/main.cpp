#include "AppStartup.h"

#include <QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(AureloPlugin)

int main(int argc, char *argv[])
{
    return runApplication(argc, argv);
}
