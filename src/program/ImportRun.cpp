/*
 * Runs the command-line import from argument check to exit status. The raw-argument test spots
 * such a run, and the full parse then yields either a request or the problem that refuses it. The
 * run reads the file first, takes the folder's lock unless it is a dry run, builds the two stores
 * over one storage, and enters the event loop. The work starts once both stores have hydrated, and
 * a timer ends the wait if they do not. Every refusal with a reason passes through one helper,
 * which prints the text and gives status 101.
 */
#include "ImportRun.h"

#include "AppConfiguration.h"
#include "DataFolderLock.h"
#include "base/Clock.h"
#include "base/RandomSource.h"
#include "journal/JournalImport.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "storage/FileStorage.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kRefused = 101;
constexpr int kWaitForStoresMs = 5000;

// Returns the status as well as printing, so a caller can end with `return refuse(...)`.
int refuse(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return kRefused;
}

void print(const QStringList &lines)
{
    for (const QString &line : lines)
        std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

bool ImportRequest::requested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        // The 9 is the length of `--import=`, so `--import=a.json` matches while a longer word
        // such as `--imported` does not.
        if (qstrcmp(argv[i], "--import") == 0 || qstrncmp(argv[i], "--import=", 9) == 0)
            return true;
    }
    return false;
}

ImportRequest ImportRequest::read(const QStringList &arguments)
{
    ImportRequest request;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--import") {
            if (i + 1 >= arguments.size()) {
                request.problem = QStringLiteral("--import needs a file. aurelo --help lists the options.");
                return request;
            }
            // Advancing `i` here consumes the file name, so the loop does not judge it as an
            // option. If the file is given twice, the later one stands.
            request.path = arguments.at(++i);
        } else if (argument.startsWith(u"--import=")) {
            request.path = argument.sliced(9);
        } else if (argument == u"--dry-run") {
            request.dryRun = true;
        } else if (argument == u"--take-imported") {
            request.takeImported = true;
        } else {
            request.problem = QStringLiteral("%1 is no option of --import. aurelo --help lists the options.").arg(argument);
            return request;
        }
    }
    // Catches a run without `--import` and also an empty value, as in `--import=`, which the
    // branches above let through.
    if (request.path.isEmpty())
        request.problem = QStringLiteral("--import needs a file. aurelo --help lists the options.");
    return request;
}

QStringList importPreviewText(const ImportPreview &preview)
{
    QStringList lines{QStringLiteral("days: %1 skipped: %2").arg(preview.dayCount).arg(preview.skipped)};
    lines.append(preview.lines());
    for (const QString &problem : preview.problems)
        lines.append(QStringLiteral("跳过：%1").arg(problem));
    return lines;
}

int runImportOnly(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const ImportRequest request = ImportRequest::read(QCoreApplication::arguments());
    if (!request.problem.isEmpty())
        return refuse(request.problem);
    AppConfiguration config;
    if (!AppConfiguration::build(config))
        return kRefused;
    // The same name as the program's, and so the same data folder.
    QCoreApplication::setApplicationName(config.productName);

    const Clock &clock = Clock::system();
    ImportOptions options;
    options.latest = clock.today();
    // Read before the lock and the stores, so an unusable file ends the run before the data folder
    // is involved.
    const ImportFile file = JournalImport::readFile(request.path, options);
    if (!file.ok())
        return refuse(file.error);
    const ConflictChoice choice =
        request.takeImported ? ConflictChoice::TakeImported : ConflictChoice::KeepMine;

    const QString folder = FileStorage::defaultFolder();
    // A dry run only reads the folder; an import owns it for the while, as the program does.
    DataFolderLock lock(folder);
    // Since a dry run skips the lock, it is not refused while the program is open. The lock object
    // is declared ahead of the storage and the stores, so it is destroyed after them.
    if (!request.dryRun) {
        switch (lock.acquire()) {
        case DataFolderLock::Outcome::Acquired: break;
        case DataFolderLock::Outcome::HeldByAnother:
            return refuse(QStringLiteral("Aurelo is running on its data folder %1: close it, then import.")
                              .arg(folder));
        case DataFolderLock::Outcome::Unusable: return refuse(lock.problem());
        }
    }
    FileStorage storage(folder, clock);
    MoodStore mood(storage, clock, RandomSource::system());
    TagStore tags(storage, clock, RandomSource::system());

    int status = kRefused;
    bool done = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // Called by either store's signal and by the queued call below, in any order. Calls made
    // before both stores are ready return at once, and `done` keeps a later call from importing
    // twice. The captured locals outlive the calls because exec() returns before they go.
    const auto work = [&] {
        if (done || !mood.hasHydrated() || !tags.hasHydrated())
            return;
        done = true;
        giveUp.stop();
        // Taken before apply(), so the printed preview compares the file with the journal as it
        // was before the import.
        const ImportPreview preview = JournalImport::preview(file, mood, tags, choice);
        if (request.dryRun) {
            print(importPreviewText(preview));
            status = 0;
        } else {
            const ImportResult result = JournalImport::apply(file, choice, mood, tags);
            if (result.ok()) {
                print(importPreviewText(preview) << result.summary());
                status = 0;
            } else {
                status = refuse(result.error);
            }
        }
        QCoreApplication::exit(status);
    };
    QObject::connect(&mood, &MoodStore::hydrated, &app, work);
    QObject::connect(&tags, &TagStore::hydrated, &app, work);
    // Reached only when the stores were not both ready within the 5000 ms, as the work stops this
    // timer first.
    QObject::connect(&giveUp, &QTimer::timeout, &app, [] {
        QCoreApplication::exit(refuse(QStringLiteral("The journal of the data folder did not load: nothing was imported.")));
    });
    giveUp.start(kWaitForStoresMs);
    // Queued, so stores that hydrated at once find the event loop running.
    QTimer::singleShot(0, &app, work);
    return QCoreApplication::exec();
}
