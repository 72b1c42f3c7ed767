#include "files.h"
#include "settingsscope.h"
#include "signoptionspage.h"
#include "straywarnings.h"
#include "testrow.h"

#include <brisk/buildengine.h>
#include <brisk/installation.h>
#include <brisk/sdk.h>
#include <utils/pathchooser.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QSettings>

using Sealkit::Internal::SignOptionsPage;
using Utils::FilePath;
using Utils::PathChooser;

constexpr char WS_KEYS[] = "ws/.veyraos-regular-keys/";
constexpr char MOVED_KEYS[] = "moved/.veyraos-regular-keys/";

/// The page's widget as a person has it on the screen.
class OpenPage
{
public:
    explicit OpenPage(SignOptionsPage &page)
        : m_widget(page.widget())
    {
        m_widget->show();
    }

    QWidget *widget() const { return m_widget; }
    QCheckBox *checkBox() const { return child<QCheckBox>("enableSignStepCheckBox"); }
    QComboBox *comboBox(const QString &file) const
    {
        return child<QComboBox>(file + "ChooserComboBox");
    }
    PathChooser *chooser(const QString &file) const
    {
        return child<PathChooser>(file + "PathChooser");
    }

    void choose(const QString &file, bool custom) const
    {
        QTest::keyClick(comboBox(file), custom ? Qt::Key_Down : Qt::Key_Up);
    }
    void type(const QString &file, const QString &path) const
    {
        chooser(file)->lineEdit()->selectAll();
        QTest::keyClicks(chooser(file)->lineEdit(), path);
        QTest::keyClick(chooser(file)->lineEdit(), Qt::Key_Return);
    }

private:
    template<class Widget>
    Widget *child(const QString &name) const
    {
        auto *widget = m_widget->findChild<Widget *>(name);
        if (!widget)
            qFatal("There is no %s", qPrintable(name));
        return widget;
    }

    QWidget *m_widget;
};

class SignOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void choices_data();
    void choices();
    void customStaysDisabledWithoutTheCheckBox();
    void pathsOutsideTheWorkspaceAreRefused_data();
    void pathsOutsideTheWorkspaceAreRefused();
    void unusableCustomFilesAreMarked_data();
    void unusableCustomFilesAreMarked();
    void validityFollowsTheWorkspace();
    void withoutABuildEngine();
    void whatWasNotAppliedIsForgotten();
    void searchFindsThePageUnopened();
    void applyUnopenedIsASoftAssert();
    void enteredPathsAreOfferedAgain();
    void worksByKeyboard();

private:
    void perform(const QString &actions, SignOptionsPage &page);
    QString whatShows(SignOptionsPage &page) const;
    QStringList whatIsStored() const;
    QString path(const QString &relative) const { return m_root->path() + '/' + relative; }
    QString relative(const QString &path) const
    {
        return QString(path).remove(m_root->path() + '/');
    }
    static Brisk::BuildEngine *engine() { return Brisk::Sdk::buildEngines().constFirst(); }

    SettingsScope m_settings;
    std::unique_ptr<QTemporaryDir> m_root;
};

// The workspaces "ws" and "moved" have the regular keys, "bare" has none.
void SignOptionsTest::init()
{
    failOnStrayWarnings();
    m_settings.clear();
    m_root = std::make_unique<QTemporaryDir>();
    for (const QString folder : {"sdk/package-signing/", WS_KEYS, MOVED_KEYS}) {
        writeFile(path(folder + "regular_key.pem"), "PEM\n");
        writeFile(path(folder + "regular_cert.pem"), "PEM\n");
    }
    writeFile(path("ws/a.pem"), "PEM\n");
    QVERIFY(QDir().mkpath(path("bare")));
    writeFile(path("sdk/sdk.ini"),
              "[BuildEngine]\nName=Engine\nSharedHome=../home\nSharedSource=" + path("ws").toUtf8()
                  + '\n');
    QString error;
    QVERIFY2(Brisk::openInstallation(FilePath::fromString(path("sdk")), &error), qPrintable(error));
}

void SignOptionsTest::cleanup()
{
    Brisk::closeInstallation();
}

/// Actions, with "; " between them: "check": click the check box; "key custom", "certificate
/// regular": choose in a combo box; "key type PATH"; "move FOLDER": the workspace moves; "apply";
/// "reopen": the dialog.
void SignOptionsTest::perform(const QString &actions, SignOptionsPage &page)
{
    for (const QString &action : actions.split("; ")) {
        const OpenPage open(page);
        const QStringList words = action.split(' ');
        if (words.first() == "check")
            QTest::mouseClick(open.checkBox(), Qt::LeftButton);
        else if (words.first() == "move")
            engine()->setSharedSrcPath(FilePath::fromString(path(words.at(1))));
        else if (words.first() == "apply")
            page.apply();
        else if (words.first() == "reopen")
            page.finish();
        else if (words.at(1) == "type")
            open.type(words.first(), path(words.at(2)));
        else
            open.choose(words.first(), words.at(1) == "custom");
    }
}

/// The check box, the key and the certificate; what is disabled is in brackets.
QString SignOptionsTest::whatShows(SignOptionsPage &page) const
{
    const OpenPage open(page);
    const auto bracketed = [](const QWidget *widget, const QString &text) {
        return widget->isEnabled() ? text : '(' + text + ')';
    };
    QStringList texts{open.checkBox()->isChecked() ? "on" : "off"};
    for (const QString file : {"key", "certificate"}) {
        const QComboBox *comboBox = open.comboBox(file);
        const PathChooser *chooser = open.chooser(file);
        texts << bracketed(comboBox, comboBox->currentText()) + ": "
                     + bracketed(chooser, relative(chooser->filePath().toFSPathString()));
    }
    return texts.join("; ");
}

/// "key=value" without the histories.
QStringList SignOptionsTest::whatIsStored() const
{
    const QSettings settings;
    QStringList lines;
    for (const QString &key : settings.childKeys())
        lines << key + '=' + relative(settings.value(key).toString());
    return lines;
}

void SignOptionsTest::choices_data()
{
    QTest::addColumn<QStringList>("before"); // as whatIsStored()
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("stored");

    const auto shows = [](const QString &keys) {
        return "Regular certificate: (" + keys + "regular_cert.pem)";
    };
    const auto options = [](const QString &sign, const QString &keyPath, const QString &certPath) {
        const auto isRegular = [](const QString &path) {
            return path.contains("regular_") ? "true" : "false";
        };
        return QStringList{"Sealkit.DefaultSign=" + sign,
                           "Sealkit.GlobalSignCert=" + certPath,
                           "Sealkit.GlobalSignKey=" + keyPath,
                           QString("Sealkit.UseDefaultSignCert=") + isRegular(certPath),
                           QString("Sealkit.UseDefaultSignKey=") + isRegular(keyPath)};
    };
    const QString key = QString(WS_KEYS) + "regular_key.pem";
    const QString cert = QString(WS_KEYS) + "regular_cert.pem";
    const QString custom = "on; Custom key: ws/a.pem; ";
    const QString showsKey = "on; Regular key: (" + key + "); ";
    const QString showsCert = shows(WS_KEYS);
    const QStringList regular = options("true", key, cert);
    const QStringList customKey = options("true", "ws/a.pem", cert);
    const QStringList earlier{"Sealkit.GlobalSignKey=ws/a.pem"};
    const QStringList none;

    addRow("fresh", none, "apply", showsKey + showsCert, regular);
    addRow("custom without a path",
           none,
           "key custom; apply",
           "on; Custom key: ; " + showsCert,
           options("true", {}, cert));
    addRow("custom certificate",
           none,
           "certificate custom; certificate type ws/a.pem; apply; reopen",
           showsKey + "Custom certificate: ws/a.pem",
           options("true", key, "ws/a.pem"));
    const QString regularKey = "key regular; apply; key custom";
    addRow("custom is remembered", customKey, regularKey, custom + showsCert, regular);
    const QString lastCustom = "on; Custom key: " + key + "; " + showsCert;
    addRow("reopened, the regular path is the last custom",
           regular,
           "key custom",
           lastCustom,
           regular);
    addRow("check box cleared",
           customKey,
           "check; apply; reopen",
           "off; (Custom key): (ws/a.pem); (Regular certificate): (" + cert + ')',
           options("false", "ws/a.pem", cert));
    const QString showsTyped = "on; Custom key: ws/b.pem; ";
    const QString typed = "key type ws/b.pem; check; check";
    addRow("check box keeps the path", customKey, typed, showsTyped + showsCert, customKey);
    const QString checks = "key regular; check; check; key custom";
    addRow("check box keeps the last custom", customKey, checks, custom + showsCert, customKey);
    const QString typedMoved = "key type ws/b.pem; move moved";
    addRow("workspace moves under a path",
           customKey,
           typedMoved,
           showsTyped + shows(MOVED_KEYS),
           customKey);
    const QString regularMoved = "key regular; move moved; key custom";
    addRow("workspace moves under the last custom",
           customKey,
           regularMoved,
           custom + shows(MOVED_KEYS),
           customKey);
    const QString moved = custom + shows(MOVED_KEYS);
    addRow("regular follows the workspace", customKey, "move moved", moved, customKey);
    const QString sdk = "sdk/package-signing/regular_";
    addRow("workspace without keys",
           none,
           "move bare; apply",
           "on; Regular key: (" + sdk + "key.pem); Regular certificate: (" + sdk + "cert.pem)",
           options("true", sdk + "key.pem", sdk + "cert.pem"));
    const QString detour = QString("ws/../") + MOVED_KEYS + "regular_";
    addRow("the regular path is stored as it is, not as it is shown",
           none,
           "move ws/../moved; apply",
           QString("on; Regular key: (") + MOVED_KEYS + "regular_key.pem); " + shows(MOVED_KEYS),
           options("true", detour + "key.pem", detour + "cert.pem"));
    addRow("earlier version", earlier, "apply", showsKey + showsCert, regular);
    const QString chosen = "key custom; apply";
    addRow("earlier version, custom chosen", earlier, chosen, custom + showsCert, customKey);
}

void SignOptionsTest::choices()
{
    QFETCH(QStringList, before);
    QFETCH(QString, actions);
    QFETCH(QStringList, stored);
    for (const QString &line : before) {
        const QString value = line.section('=', 1);
        QSettings().setValue(line.section('=', 0, 0), value.contains('/') ? path(value) : value);
    }

    SignOptionsPage page;
    perform(actions, page);
    QTEST(whatShows(page), "shown");
    QCOMPARE(whatIsStored(), stored);
}

void SignOptionsTest::customStaysDisabledWithoutTheCheckBox()
{
    SignOptionsPage page;
    OpenPage(page).checkBox()->setChecked(false);
    QVERIFY(OpenPage(page).comboBox("key")->isEnabled()); // only a click counts
    OpenPage(page).checkBox()->setChecked(true);

    perform("check", page);
    for (const QString file : {"key", "certificate"}) {
        OpenPage(page).comboBox(file)->setCurrentIndex(1); // nobody can click it any more
        QVERIFY(!OpenPage(page).chooser(file)->isEnabled());
    }
    perform("check", page);
    for (const QString file : {"key", "certificate"})
        QVERIFY(OpenPage(page).chooser(file)->isEnabled());
}

void SignOptionsTest::pathsOutsideTheWorkspaceAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("valid");
    addRow("inside, not there", "/ws/deep/none.pem", true);
    addRow("sibling with the same beginning", "/ws-old/a.pem", true);
    addRow("outside", "/sdk/a.pem", false);
    addRow("out by a detour", "/ws/../sdk/a.pem", false);
    addRow("nowhere", QString(), false);
}

void SignOptionsTest::pathsOutsideTheWorkspaceAreRefused()
{
    QFETCH(QString, file);
    QFETCH(bool, valid);
    SignOptionsPage page;
    for (const QString name : {"key", "certificate"}) {
        perform(name + " custom", page);
        PathChooser *chooser = OpenPage(page).chooser(name);
        chooser->lineEdit()->setText(file.isEmpty() ? QString() : m_root->path() + file);
        QCOMPARE(chooser->isValid(), valid);
        QCOMPARE(chooser->errorMessage(),
                 valid ? QString() : "The path must be inside workspace folder:\n" + path("ws"));
    }
}

void SignOptionsTest::unusableCustomFilesAreMarked_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ofKey");
    QTest::addColumn<QString>("ofCertificate");

    const auto row = [](const char *name, const QString &file, const QString &problem) {
        addRow(name, file, problem, problem);
    };
    row("no path", "", "No file is chosen");
    row("no file", "ws/none.pem", "File does not exist");
    row("a folder", "ws", "File does not exist");
    row("outside", "sdk/sdk.ini", "The path must be inside workspace folder: %1");
    addRow("another file", "ws/a.pem", "There is no private key in this file", "");
    addRow("a key", "ws/key.pem", "", "");
}

void SignOptionsTest::unusableCustomFilesAreMarked()
{
    QFETCH(QString, file);
    QFETCH(QString, ofKey);
    QFETCH(QString, ofCertificate);
    writeFile(path("ws/key.pem"), "-----BEGIN PRIVATE KEY-----\n");
    SignOptionsPage page;
    perform("key custom; certificate custom", page);
    const auto note = [&page](const QString &name) {
        return page.widget()->findChild<QLabel *>(name + "NoteLabel")->text();
    };
    for (const QString name : {"key", "certificate"})
        OpenPage(page).chooser(name)->lineEdit()->setText(file.isEmpty() ? file : path(file));
    QCOMPARE(note("key"), ofKey.replace("%1", path("ws")));
    QCOMPARE(note("certificate"), ofCertificate.replace("%1", path("ws")));

    page.apply(); // refuses nothing
    QCOMPARE(relative(QSettings().value("Sealkit.GlobalSignKey").toString()), file);
    perform("key regular; certificate regular", page);
    QCOMPARE(note("key") + note("certificate"), "");
}

void SignOptionsTest::validityFollowsTheWorkspace()
{
    SignOptionsPage page;
    page.widget();
    QCoreApplication::processEvents(); // what the choosers first made of no text comes in
    QVERIFY(OpenPage(page).chooser("key")->isValid());
    perform("key custom; key type ws/a.pem; key regular; key custom; move moved", page);
    QVERIFY(!OpenPage(page).chooser("key")->isValid());
    QVERIFY(OpenPage(page).chooser("certificate")->isValid());
    perform("move ws", page);
    QVERIFY(OpenPage(page).chooser("key")->isValid());
}

void SignOptionsTest::withoutABuildEngine()
{
    Brisk::closeInstallation();
    SignOptionsPage page;
    QCOMPARE(whatShows(page), "on; Regular key: (); Regular certificate: ()");
    perform("key custom; key type ws/a.pem", page);
    QVERIFY(!OpenPage(page).chooser("key")->isValid());
    perform("apply", page);
    QCOMPARE(QSettings().value("Sealkit.GlobalSignKey").toString(), path("ws/a.pem"));
}

void SignOptionsTest::whatWasNotAppliedIsForgotten()
{
    SignOptionsPage page;
    const QPointer<QWidget> first = page.widget();
    QCOMPARE(page.widget(), first.data());
    perform("key custom; check", page);
    page.finish();
    QVERIFY(!first);
    page.finish(); // a dialog may close twice
    QVERIFY(whatIsStored().isEmpty());
    QVERIFY(whatShows(page).startsWith("on; Regular key"));

    delete page.widget(); // as a dialog may do
    QVERIFY(page.widget());
    QPointer<QWidget> last;
    {
        SignOptionsPage other;
        last = other.widget();
    }
    QVERIFY(!last); // its code would go with the plugin
    QCOMPARE(Core::IOptionsPage::allOptionsPages(), QList<Core::IOptionsPage *>{&page});
}

void SignOptionsTest::searchFindsThePageUnopened()
{
    const SignOptionsPage page;
    for (const QString text : {"sign step by default",
                               "key:",
                               "certificate:",
                               "regular key",
                               "custom certificate",
                               "enhanced mail container (*.pem)"}) {
        const QRegularExpression search(QRegularExpression::escape(text),
                                        QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(page.matches(search), qPrintable(text));
    }
    QVERIFY(!page.matches(QRegularExpression("&")));
    QVERIFY(!page.matches(QRegularExpression("toolchain")));
}

void SignOptionsTest::applyUnopenedIsASoftAssert()
{
    SignOptionsPage page;
    QVERIFY(page.matches(QRegularExpression("key"))); // opens nothing
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("^SOFT ASSERT \\[.*\\]: \"m_widget\" in "
                                            ".*signoptionspage\\.cpp:40$"));
    page.apply();
    QVERIFY(whatIsStored().isEmpty());
}

void SignOptionsTest::enteredPathsAreOfferedAgain()
{
    SignOptionsPage page;
    perform("key custom; key type ws/a.pem; reopen", page);
    const auto offered = [&](const QString &file) {
        QCompleter *completer = OpenPage(page).chooser(file)->lineEdit()->completer();
        return completer->setCurrentRow(0) ? completer->currentCompletion() : QString();
    };
    QCOMPARE(offered("key"), path("ws/a.pem"));
    QCOMPARE(offered("certificate"), QString());
}

void SignOptionsTest::worksByKeyboard()
{
    SignOptionsPage page;
    perform("key custom; certificate custom", page);
    const OpenPage open(page);
    QVERIFY(QTest::qWaitForWindowActive(open.widget()));

    QTest::keyClick(open.widget(), Qt::Key_K, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), open.comboBox("key"));
    QTest::keyClick(open.widget(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), open.comboBox("certificate"));

    open.checkBox()->setFocus();
    const QList<QWidget *> order{open.comboBox("key"),
                                 open.chooser("key")->lineEdit(),
                                 open.chooser("key")->buttonAtIndex(0),
                                 open.comboBox("certificate"),
                                 open.chooser("certificate")->lineEdit(),
                                 open.chooser("certificate")->buttonAtIndex(0),
                                 open.checkBox()};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

QTEST_MAIN(SignOptionsTest)
#include "tst_signoptions.moc"
