/*
 * Tests the hand-over between two SingleInstance objects: one listens on a local socket, the other
 * connects and asks it to raise or record. Asking blocks until there is an answer, and the
 * listener answers from this thread's event loop, so LaterStart asks from a second thread while
 * the test spins the loop. replyTo sends raw bytes instead, to test the message format itself. The
 * socket's folder follows from XDG_RUNTIME_DIR and TMPDIR, which are shared by the whole process;
 * init() rebuilds both folders before each test, and a test that changes the variable does so
 * before it makes an instance.
 */
#include "program/SingleInstance.h"
#include "support/TestSetup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Serves as both user and group id where a test needs another owner.
constexpr uid_t kNobody = 65534;
constexpr SingleInstance::Requests kRaiseAndRecord =
    SingleInstance::Request::Raise | SingleInstance::Request::Record;

// A later start's hand-over, on a thread of its own: it waits for the running instance's answer,
// which the running instance gives from this thread's event loop.
class LaterStart
{
public:
    // The arguments are captured by value, since the thread may read them after the constructor
    // has returned.
    LaterStart(const QString &dataFolder, uid_t user,
               SingleInstance::Requests requests = SingleInstance::Request::Raise)
        : m_thread([this, dataFolder, user, requests] {
            m_answer = SingleInstance(dataFolder, user).askRunning(requests) ? 1 : 0;
        })
    { }
    // Joining does not run the event loop, so a running instance in this thread could not answer
    // meanwhile. Tests therefore wait for answer() before the object goes out of scope.
    ~LaterStart() { m_thread.join(); }
    // -1 while it waits, then 1 when it handed over and 0 when not.
    [[nodiscard]] int answer() const { return m_answer; }

private:
    // Must stay above m_thread: members are initialised in this order, and the thread writes here
    // as soon as it starts.
    std::atomic<int> m_answer = -1;
    std::thread m_thread;
};

// What the running instance at `name` answers to `message` sent as is, once it has hung up; a
// running instance in this thread answers while this waits.
QByteArray replyTo(const QString &name, const QByteArray &message)
{
    QLocalSocket peer;
    QByteArray reply;
    // An answer may arrive in several pieces, so they are collected until the other side hangs up.
    QObject::connect(&peer, &QLocalSocket::readyRead, &peer,
                     [&peer, &reply] { reply += peer.readAll(); });
    // Made before connecting, so that an early hang-up is counted too.
    QSignalSpy hungUp(&peer, &QLocalSocket::disconnected);
    peer.connectToServer(name);
    if (!peer.waitForConnected(5000)) {
        qWarning("not connected: %s", qPrintable(peer.errorString()));
        return "(not connected)";
    }
    peer.write(message);
    // This wait runs the event loop, which is what lets a running instance in this thread read the
    // message and answer.
    if (!hungUp.wait(5000))
        return "(still connected)";
    // Empty when the other side hung up without a word. The failures above return a text in
    // brackets, so they cannot pass for that.
    return reply;
}

bool isPrivateFolder(const QString &folder)
{
    struct stat info
    {
    };
    // lstat does not follow links, so a link to a private folder fails. The mask 077 covers every
    // right of group and others: 0700 leaves 0 and passes, 0711 leaves 011 and 0750 leaves 050.
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

// The hand-over from a later start to the running one: a socket only this user can reach, and
// only between processes of one user.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_runtime;
    QString m_temp;
    // Only a name to tell instances apart; the tests do not create this folder.
    const QString m_data = QStringLiteral("/home/someone/.local/share/Aurelo");

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
        QVERIFY(m_dir.isValid());
        m_runtime = m_dir.filePath(QStringLiteral("runtime"));
        m_temp = m_dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(m_temp));
        // The fallback folder goes under the temporary folder: this test's own.
        qputenv("TMPDIR", QFile::encodeName(m_temp));
    }
    void init()
    {
        // Clears sockets and fallback folders left by the test before. For the first test the
        // runtime folder does not exist yet, which removeRecursively() counts as success.
        QVERIFY(QDir(m_runtime).removeRecursively());
        QVERIFY(QDir(m_temp).removeRecursively());
        QVERIFY(QDir().mkpath(m_runtime));
        QVERIFY(QDir().mkpath(m_temp));
        // The rights mkpath() gives depend on the umask, while the runtime folder is used only
        // when nobody else has access to it.
        QVERIFY(QFile::setPermissions(m_runtime,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Set again each time, because some tests unset it or point it elsewhere.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
    }

    void theSocketLivesInAFolderOfThisUsersOwn_data()
    {
        QTest::addColumn<QString>("runtime"); // the value of XDG_RUNTIME_DIR; "-": unset
        QTest::addColumn<int>("mode"); // given to the runtime folder
        QTest::addColumn<bool>("inRuntime"); // else in the fallback folder

        // The test replaces %runtime% with the path of its own runtime folder, so
        // "%runtime%/missing" names a folder inside it that was never made.
        QTest::newRow("the runtime folder") << QStringLiteral("%runtime%") << 0700 << true;
        QTest::newRow("no runtime folder") << QStringLiteral("-") << 0700 << false;
        // The variable is set but empty here, unlike in the row above, where it is unset.
        QTest::newRow("an empty setting") << QString() << 0700 << false;
        QTest::newRow("a runtime folder others may enter")
            << QStringLiteral("%runtime%") << 0711 << false;
        QTest::newRow("a runtime folder others may list")
            << QStringLiteral("%runtime%") << 0750 << false;
        QTest::newRow("a runtime folder that is missing")
            << QStringLiteral("%runtime%/missing") << 0700 << false;
        // The folder behind the link would pass with 0700; it is the link itself that is refused.
        QTest::newRow("a link to the runtime folder")
            << QStringLiteral("%runtime%-link") << 0700 << false;
        QTest::newRow("the shared temporary folder") << QStringLiteral("/tmp") << 0700 << false;
    }
    void theSocketLivesInAFolderOfThisUsersOwn()
    {
        QFETCH(QString, runtime);
        QFETCH(int, mode);
        QFETCH(bool, inRuntime);

        QVERIFY(::chmod(QFile::encodeName(m_runtime).constData(), mode_t(mode)) == 0);
        // The link lies beside the runtime folder, where init() does not clean, and QFile::link()
        // fails if the name is taken. The result is ignored because the first row has nothing to
        // remove.
        QFile::remove(m_runtime + u"-link");
        QVERIFY(QFile::link(m_runtime, m_runtime + u"-link"));
        if (runtime == u"-")
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR",
                    QFile::encodeName(runtime.replace(QStringLiteral("%runtime%"), m_runtime)));

        SingleInstance instance(m_data);
        const QString folder = QFileInfo(instance.serverName()).absolutePath();
        // For user id 1000 the fallback is "aurelo-1000" under this test's temporary folder.
        QCOMPARE(folder,
                 inRuntime ? m_runtime : m_temp + u"/aurelo-" + QString::number(::geteuid()));
        // Checked before listen(), so the folder must already exist with the right owner and mode
        // once the name is known.
        QVERIFY(isPrivateFolder(folder));
        QVERIFY(instance.listen());
    }

    void theFallbackFolderOfAnotherUserIsNotUsed()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to make a folder for another user");
        qunsetenv("XDG_RUNTIME_DIR");
        const QString squatted = m_temp + u"/aurelo-" + QString::number(::geteuid());
        QVERIFY(QDir().mkdir(squatted));
        QVERIFY(::chown(QFile::encodeName(squatted).constData(), kNobody, kNobody) == 0);
        // The mode is the right one, so only the owner is wrong. Root could still write here, so
        // the refusal must come from a check of the owner and not from a failed system call.
        QVERIFY(::chmod(QFile::encodeName(squatted).constData(), 0700) == 0);

        SingleInstance instance(m_data);
        QVERIFY(instance.serverName().isEmpty()); // no hand-over at all
        QVERIFY(!instance.listen());
        QVERIFY(!instance.askRunning(SingleInstance::Request::Raise));
    }

    void aLaterStartRaisesTheRunningOne()
    {
        SingleInstance running(m_data);
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        {
            // The inner scope ends the thread before the signals are counted.
            LaterStart later(m_data, ::geteuid());
            QTRY_COMPARE(later.answer(), 1);
        }
        QCOMPARE(raised.size(), 1);

        // Another data folder is another instance.
        LaterStart other(m_data + u"-other", ::geteuid());
        // Nobody listens for this folder, so the request fails and the first instance sees no
        // second raise.
        QTRY_COMPARE(other.answer(), 0);
        QCOMPARE(raised.size(), 1);
    }

    void theRunningOneTakesOnWhatIsAsked_data()
    {
        // The flags travel through the table as an int and are turned back with fromInt().
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("raises");
        QTest::addColumn<int>("records");

        QTest::newRow("raise") << int(SingleInstance::Request::Raise) << 1 << 0;
        QTest::newRow("record") << int(SingleInstance::Request::Record) << 0 << 1;
        QTest::newRow("raise and record") << int(kRaiseAndRecord) << 1 << 1;
    }
    void theRunningOneTakesOnWhatIsAsked()
    {
        QFETCH(int, requests);
        QFETCH(int, raises);
        QFETCH(int, records);

        SingleInstance running(m_data);
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QSignalSpy recorded(&running, &SingleInstance::recordRequested);
        {
            LaterStart later(m_data, ::geteuid(), SingleInstance::Requests::fromInt(requests));
            QTRY_COMPARE(later.answer(), 1);
        }
        QCOMPARE(raised.size(), raises);
        QCOMPARE(recorded.size(), records);
    }

    void aMessageOfAnEarlierReleaseStillRaises()
    {
        SingleInstance running(m_data);
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QSignalSpy recorded(&running, &SingleInstance::recordRequested);
        // The old form has no version in front and gets the answer "raised"; it must not set off a
        // recording.
        QCOMPARE(replyTo(running.serverName(), "raise\n"), QByteArray("raised\n"));
        QCOMPARE(raised.size(), 1);
        QCOMPARE(recorded.size(), 0);
    }

    void aMessageNotOfOursIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("message");

        QTest::newRow("an unknown request") << QByteArray("aurelo/1 open\n");
        // The known half must not be carried out: a message is taken on whole or not at all.
        QTest::newRow("a known and an unknown request") << QByteArray("aurelo/1 record open\n");
        QTest::newRow("another version") << QByteArray("aurelo/2 record\n");
        QTest::newRow("no version") << QByteArray("record\n");
        QTest::newRow("no request") << QByteArray("aurelo/1\n");
        QTest::newRow("a request twice") << QByteArray("aurelo/1 record record\n");
        QTest::newRow("two spaces") << QByteArray("aurelo/1  record\n");
        QTest::newRow("a trailing space") << QByteArray("aurelo/1 record \n");
        QTest::newRow("a carriage return") << QByteArray("aurelo/1 record\r\n");
        QTest::newRow("in capitals") << QByteArray("AURELO/1 RECORD\n");
        // The first line alone would be valid; what follows it spoils the whole message.
        QTest::newRow("more after the line") << QByteArray("aurelo/1 record\nrecord\n");
        QTest::newRow("an old raise with more after it") << QByteArray("raise\nrecord\n");
        QTest::newRow("an old raise in a longer line") << QByteArray("raise now\n");
        // The length is given because the text would otherwise end at the nul: 12 bytes before it,
        // the nul, then 4 more make 17.
        QTest::newRow("a nul inside") << QByteArray("aurelo/1 rec\0ord\n", 17);
        QTest::newRow("an empty line") << QByteArray("\n");
        // With no line end to wait for, the running instance has to hang up by itself before
        // replyTo gives up.
        QTest::newRow("endless, with no line end") << QByteArray(4096, 'a');
    }
    void aMessageNotOfOursIsIgnored()
    {
        QFETCH(QByteArray, message);

        SingleInstance running(m_data);
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QSignalSpy recorded(&running, &SingleInstance::recordRequested);
        // Hung up on without an answer.
        QCOMPARE(replyTo(running.serverName(), message), QByteArray());
        QCOMPARE(raised.size(), 0);
        QCOMPARE(recorded.size(), 0);
    }

    void aMessageCutShortIsIgnored()
    {
        SingleInstance running(m_data);
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QSignalSpy recorded(&running, &SingleInstance::recordRequested);
        {
            QLocalSocket peer;
            peer.connectToServer(running.serverName());
            QVERIFY(peer.waitForConnected(5000));
            // Complete except for the line end; the socket then closes at the end of this scope.
            peer.write("aurelo/1 record");
            QVERIFY(peer.waitForBytesWritten(5000));
        }
        // A whole request after it is the only one taken on.
        LaterStart later(m_data, ::geteuid());
        QTRY_COMPARE(later.answer(), 1);
        // The later start asks only for a raise, so a recording could only come from the message
        // cut short.
        QCOMPARE(raised.size(), 1);
        QCOMPARE(recorded.size(), 0);
    }

    void aListenerUnderTheOldSharedNameIsNotReached()
    {
        // What a predictable name in the shared temporary folder would let anyone put there.
        QLocalServer squatter;
        // The name is built from the data folder alone: "aurelo-" and the first 24 hex digits of
        // its SHA-256 hash. Anyone who knows the folder can work it out.
        const QString shared =
            u"aurelo-" + QString::fromLatin1(
                             QCryptographicHash::hash(m_data.toUtf8(), QCryptographicHash::Sha256)
                                 .toHex()
                                 .left(24));
        // Given a plain name and not a path, QLocalServer puts the socket in the temporary folder.
        QVERIFY(squatter.listen(shared));
        // It answers as a running instance would.
        connect(&squatter, &QLocalServer::newConnection, &squatter, [&squatter] {
            while (QLocalSocket *socket = squatter.nextPendingConnection())
                socket->write("raised\n");
        });
        LaterStart later(m_data, ::geteuid());
        // The impostor would answer "raised", so 0 shows that the later start never looked under
        // this name.
        QTRY_COMPARE(later.answer(), 0);
    }

    void theRunningOneAnswersOnlyItsOwnUser()
    {
        // The running instance believes it belongs to another user, so this process is a stranger.
        SingleInstance running(m_data, ::geteuid() + 1);
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QSignalSpy recorded(&running, &SingleInstance::recordRequested);
        // Asks for both requests, so that either signal would show if a stranger were heard.
        LaterStart later(m_data, ::geteuid(), kRaiseAndRecord);
        QTRY_COMPARE(later.answer(), 0);
        QCOMPARE(raised.size(), 0);
        QCOMPARE(recorded.size(), 0);
    }

    void aLaterStartHandsOverOnlyToItsOwnUser()
    {
        SingleInstance running(m_data);
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QSignalSpy recorded(&running, &SingleInstance::recordRequested);
        // The later start believes it belongs to another user, so the running one is a stranger.
        LaterStart later(m_data, ::geteuid() + 1, kRaiseAndRecord);
        // The sides are swapped from the test before: here the asking side does not accept the
        // listener, and the running instance takes on nothing.
        QTRY_COMPARE(later.answer(), 0);
        QCOMPARE(raised.size(), 0);
        QCOMPARE(recorded.size(), 0);
    }

    void aListenerOfAnotherUserIsNotHandedOver()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to listen as another user");
        // Made before the fork: the child may only make system calls.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // This instance is made only for the path it works out; it does not listen.
        const QByteArray path = QFile::encodeName(SingleInstance(m_data).serverName());
        // Strictly less, so that a zero byte from the cleared structure still ends the path.
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // The child sends one byte through this pipe once it listens, so the parent does not
        // connect too early.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Bound as this user where only this user may write, listening as another one.
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // The order matters. Binding comes first because only this user may write in the
            // folder; the group changes before the user, since without root it no longer could;
            // and listen() comes last because the system reports to a connecting peer the user who
            // called it.
            if (socket < 0 ||
                ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
                ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::listen(socket, 4) != 0)
                ::_exit(1);
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            // It answers as a running instance would.
            for (;;) {
                const int peer = ::accept(socket, nullptr, nullptr);
                if (peer >= 0) {
                    (void)!::write(peer, "raised\n", 7);
                    ::close(peer);
                }
            }
        }
        QVERIFY(child > 0);
        ::close(ready[1]);
        char byte = 0;
        // Gives 1 when the child listens and 0 when it ended early. The parent's own write end had
        // to be closed first, or the read would wait forever for a child that is gone.
        const bool listening = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        // A failing QVERIFY returns at once, so a child that has already ended is collected before
        // it.
        if (!listening)
            ::waitpid(child, nullptr, 0);
        QVERIFY(listening);

        // The result is kept and checked only after the child is killed and collected, since a
        // failed check would leave it running.
        const bool handedOver = SingleInstance(m_data).askRunning(SingleInstance::Request::Raise);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QVERIFY(!handedOver);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
