#include "ImportSheetModel.h"

#include "base/Clock.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

ImportSheetModel::ImportSheetModel(MoodStore &mood, TagStore &tags, const Clock &clock,
                                   QObject *parent)
    : QObject(parent)
    , m_mood(mood)
    , m_tags(tags)
    , m_clock(clock)
{
    // The preview counts the days already here; a change meanwhile must show.
    connect(&m_mood, &MoodStore::changed, this, [this] {
        if (m_open)
            refresh();
    });
}

void ImportSheetModel::load(const QString &path)
{
    read(path);
}

QCoro::Task<> ImportSheetModel::read(QString path)
{
    QPointer<ImportSheetModel> self(this);
    const quint64 reading = ++m_reads;
    // A century of days, or a file on a slow mount, is read without holding up the window.
    // The future is made before the co_await: g++ 12 destroys a lambda's captures twice when
    // the lambda is written inside the awaited expression.
    ImportOptions options;
    options.latest = m_clock.today();
    QFuture<ImportFile> read =
        QtConcurrent::run([path, options] { return JournalImport::readFile(path, options); });
    ImportFile file = co_await read;
    if (!self || reading != m_reads)
        co_return;
    const QString name = QFileInfo(path).fileName();
    if (!file.ok()) {
        Q_EMIT refused(name, file.error);
        co_return;
    }
    m_file = std::move(file);
    m_fileName = name;
    m_choice = ConflictChoice::KeepMine;
    refresh();
    if (!m_open) {
        m_open = true;
        Q_EMIT openChanged();
    }
}

void ImportSheetModel::refresh()
{
    m_preview = JournalImport::preview(m_file, m_mood, m_tags, m_choice);
    Q_EMIT previewChanged();
}

QString ImportSheetModel::title()
{
    return QStringLiteral("导入数据");
}

QString ImportSheetModel::choiceLabel()
{
    return QStringLiteral("这里已有记录的日子");
}

QString ImportSheetModel::keepMineLabel()
{
    return QStringLiteral("保留我的");
}

QString ImportSheetModel::takeImportedLabel()
{
    return QStringLiteral("使用导入的");
}

void ImportSheetModel::setTakeImported(bool take)
{
    const ConflictChoice choice = take ? ConflictChoice::TakeImported : ConflictChoice::KeepMine;
    if (choice == m_choice)
        return;
    m_choice = choice;
    if (m_open)
        refresh();
}

QString ImportSheetModel::cancelLabel()
{
    return QStringLiteral("取消");
}

QString ImportSheetModel::confirmLabel()
{
    return QStringLiteral("导入");
}

void ImportSheetModel::confirm()
{
    if (!m_open)
        return;
    const ImportFile file = m_file;
    const ConflictChoice choice = m_choice;
    close();
    const ImportResult result = JournalImport::apply(file, choice, m_mood, m_tags);
    if (result.ok())
        Q_EMIT imported(result.summary());
    else
        Q_EMIT refused(m_fileName, result.error);
}

void ImportSheetModel::cancel()
{
    close();
}

void ImportSheetModel::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_file = {};
    Q_EMIT openChanged();
}
