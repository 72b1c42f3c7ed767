#include "files.h"
#include "settingsscope.h"
#include "signoptionspage.h"
#include "straywarnings.h"
#include "testrow.h"
#include "tooltips.h"

#include <brisk/buildengine.h>
#include <brisk/installation.h>
#include <brisk/sdk.h>
#include <utils/pathchooser.h>

#include <QtWidgets>

using Sealkit::Internal::SignOptionsPage;
using Utils::FilePath;
using Utils::PathChooser;

const QString KEYS = QStringLiteral(".veyraos-regular-keys/");

class SignOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void choices_data();
    void choices();
    void regularPathsAreStoredAsTheyAre();
    void unusableCustomFilesAreMarked_data();
    void unusableCustomFilesAreMarked();
    void strangersAreMarked();
    void withoutABuildEngine();
    void whatWasNotAppliedIsForgotten();
    void worksUnopened();
    void hasFieldsForPaths();
    void worksByKeyboard();

private:
    template<class Widget>
    Widget *child(const QString &name) const
    {
        return m_page->widget()->findChild<Widget *>(name);
    }
    auto *checkBox() const { return child<QCheckBox>("enableSignStepCheckBox"); }
    auto *comboBox(const QString &file) const { return child<QComboBox>(file + "ChooserComboBox"); }
    auto *chooser(const QString &file) const { return child<PathChooser>(file + "PathChooser"); }

    void perform(const QString &actions);
    QString whatShows() const;
    QString whatIsStored() const;
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    /// Without the folders around the workspace and around the regular keys in it.
    QString shortened(QString path) const { return path.remove(m_root.path() + '/').remove(KEYS); }

    SettingsScope m_settings;
    QTemporaryDir m_root;
    std::unique_ptr<SignOptionsPage> m_page;
};

// The workspaces "ws" and "moved" have the regular keys, "bare" has none.
void SignOptionsTest::initTestCase()
{
    for (const QString &folder : {QString("sdk/package-signing/"), "ws/" + KEYS, "moved/" + KEYS}) {
        writeFile(path(folder + "regular_key.pem"), "PEM\n");
        writeFile(path(folder + "regular_cert.pem"), "PEM\n");
    }
    writeFile(path("ws/a.pem"), "PEM\n");
    writeFile(path("ws/key.pem"), "-----BEGIN PRIVATE KEY-----\n");
    const QString pair =
        "req -x509 -subj /CN=x -newkey rsa:1024 -nodes -keyout %1/k%2.pem -out %1/c%2.pem";
    for (const QString number : {"1", "2"}) {
        QProcess openssl;
        openssl.start("openssl", pair.arg(path("ws"), number).split(' '));
        QVERIFY(openssl.waitForFinished() && openssl.exitCode() == 0);
    }
    QVERIFY(QDir().mkpath(path("bare")));
    writeFile(path("sdk/sdk.ini"), "[BuildEngine]\nName=Engine\nSharedSource=../ws\n");
}

void SignOptionsTest::init()
{
    failOnStrayWarnings();
    m_settings.clear();
    QString error;
    QVERIFY2(Brisk::openInstallation(FilePath::fromString(path("sdk")), &error), qPrintable(error));
    m_page = std::make_unique<SignOptionsPage>();
}

/// Actions, with "; " between them: "check": click the check box; "key custom", "certificate
/// regular": choose in a combo box; "key type PATH"; "move FOLDER": the workspace moves; "apply";
/// "reopen": the dialog.
void SignOptionsTest::perform(const QString &actions)
{
    for (const QString &action : actions.split("; ")) {
        const QStringList words = action.split(' ');
        const QString what = words.first();
        const QString file = path(words.last());
        m_page->widget()->show();
        if (what == "check") {
            QTest::mouseClick(checkBox(), Qt::LeftButton);
        } else if (what == "move") {
            Brisk::Sdk::buildEngines().first()->setSharedSrcPath(FilePath::fromString(file));
        } else if (what == "apply") {
            m_page->apply();
        } else if (what == "reopen") {
            m_page->finish();
        } else if (words.at(1) == "type") {
            chooser(what)->lineEdit()->selectAll();
            QTest::keyClicks(chooser(what)->lineEdit(), file);
            QTest::keyClick(chooser(what)->lineEdit(), Qt::Key_Return);
        } else {
            QTest::keyClick(comboBox(what), words.at(1) == "custom" ? Qt::Key_Down : Qt::Key_Up);
        }
    }
}

/// The check box, the key and the certificate; what is disabled is in brackets.
QString SignOptionsTest::whatShows() const
{
    const auto bracketed = [](const QWidget *widget, const QString &text) {
        return widget->isEnabled() ? text : '(' + text + ')';
    };
    QStringList texts{checkBox()->isChecked() ? "on" : "off"};
    for (const QString file : {"key", "certificate"}) {
        const QString shown = shortened(chooser(file)->filePath().toFSPathString());
        texts << bracketed(comboBox(file), comboBox(file)->currentText()) + ": "
                     + bracketed(chooser(file), shown);
    }
    return texts.join("; ");
}

/// As whatShows() without brackets.
QString SignOptionsTest::whatIsStored() const
{
    const QSettings settings;
    QStringList texts{settings.value("Sealkit.DefaultSign").toBool() ? "on" : "off"};
    for (const auto &[key, name] : {std::pair("Key", "key"), std::pair("Cert", "certificate")}) {
        const bool isRegular = settings.value(QString("Sealkit.UseDefaultSign") + key).toBool();
        const QString file = settings.value(QString("Sealkit.GlobalSign") + key).toString();
        texts << (isRegular ? "Regular " : "Custom ") + QString(name) + ": " + shortened(file);
    }
    return texts.join("; ");
}

void SignOptionsTest::choices_data()
{
    addColumns<QString, QString>("actions", "shown");

    const QString type = "key custom; key type ws/a.pem; ";
    const QString regular = "; Regular certificate: (ws/regular_cert.pem)";
    const QString moved = "; Regular certificate: (moved/regular_cert.pem)";
    addRow("custom certificate",
           "certificate custom; certificate type ws/a.pem",
           "on; Regular key: (ws/regular_key.pem); Custom certificate: ws/a.pem");
    addRow("reopened, the regular path is the last custom",
           "apply; reopen; key custom",
           "on; Custom key: ws/regular_key.pem" + regular);
    addRow("check box cleared",
           type + "check",
           "off; (Custom key): (ws/a.pem); (Regular certificate): (ws/regular_cert.pem)");
    addRow("check box and workspace keep a path",
           type + "apply; key type ws/key.pem; check; check; move moved",
           "on; Custom key: ws/key.pem" + moved);
    addRow("check box and workspace keep the last custom",
           type + "key regular; check; check; move moved; apply; key custom",
           "on; Custom key: ws/a.pem" + moved);
    addRow("workspace without keys",
           "move bare",
           "on; Regular key: (sdk/package-signing/regular_key.pem); "
           "Regular certificate: (sdk/package-signing/regular_cert.pem)");
}

void SignOptionsTest::choices()
{
    QFETCH(QString, actions);
    QFETCH(QString, shown);
    perform(actions);
    QCOMPARE(whatShows(), shown);
    perform("apply; reopen");
    QCOMPARE(whatShows(), shown);
    QCOMPARE(whatIsStored(), shown.remove('(').remove(')'));
}

void SignOptionsTest::regularPathsAreStoredAsTheyAre()
{
    perform("move ws/../moved; apply");
    QCOMPARE(whatIsStored().count(" ws/../moved/regular_"), 2);
}

void SignOptionsTest::unusableCustomFilesAreMarked_data()
{
    addColumns<QString, bool, QString, QString>("file", "isInside", "ofKey", "ofCertificate");

    const QString missing = "File does not exist";
    const QString outside = "The path must be inside workspace folder: " + path("ws");
    addRow("no path", "", false, "No file is chosen", "No file is chosen");
    addRow("no file", "ws/none.pem", true, missing, missing);
    addRow("a folder", "ws/.veyraos-regular-keys", true, missing, missing);
    addRow("outside by a detour", "ws/../sdk/sdk.ini", false, outside, outside);
    const QString none = "There is no certificate in this file";
    addRow("another file", "ws/a.pem", true, "There is no private key in this file", none);
    addRow("a key", "ws/key.pem", true, "", none);
}

void SignOptionsTest::unusableCustomFilesAreMarked()
{
    QFETCH(QString, file);
    QFETCH(bool, isInside);
    const QString error = "The path must be inside workspace folder:\n";
    perform("key custom; certificate custom");
    for (const QString name : {"key", "certificate"}) {
        chooser(name)->lineEdit()->setText(file.isEmpty() ? file : path(file));
        QCOMPARE(chooser(name)->errorMessage(), isInside ? QString() : error + path("ws"));
    }
    QVERIFY(!isInside
            || shownToolTip(chooser("key")->lineEdit()).startsWith("The path to the key"));
    QVERIFY(!isInside
            || shownToolTip(chooser("certificate")->lineEdit()).startsWith("The path to the cert"));
    const auto *ofKey = child<QLabel>("keyNoteLabel");
    const auto *ofCertificate = child<QLabel>("certificateNoteLabel");
    QTEST(ofKey->text(), "ofKey");
    QTEST(ofCertificate->text(), "ofCertificate");
    perform("move moved; certificate regular");
    QCOMPARE(chooser("key")->errorMessage(), error + path("moved"));
    QVERIFY(chooser("certificate")->isValid());
    perform("key regular");
    QCOMPARE(ofKey->text(), "");
    QCOMPARE(ofCertificate->text(), "There is no certificate in this file"); // nor is there
}

void SignOptionsTest::strangersAreMarked()
{
    perform("key custom; key type ws/k1.pem; certificate custom; certificate type ws/c1.pem");
    const auto *note = child<QLabel>("certificateNoteLabel");
    QVERIFY2(note->text().startsWith("Valid until"), qPrintable(note->text()));
    perform("key type ws/k2.pem");
    QVERIFY2(note->text().startsWith("It belongs to another key. "), qPrintable(note->text()));
}

void SignOptionsTest::withoutABuildEngine()
{
    Brisk::closeInstallation();
    QCOMPARE(whatShows(), "on; Regular key: (); Regular certificate: ()");
    perform("key custom; key type ws/a.pem; apply");
    QVERIFY(!chooser("key")->isValid());
    QCOMPARE(whatIsStored(), "on; Custom key: ws/a.pem; Regular certificate: ");
}

void SignOptionsTest::whatWasNotAppliedIsForgotten()
{
    const QPointer<QWidget> first = m_page->widget();
    QCOMPARE(m_page->widget(), first.data());
    perform("key custom; check; reopen");
    QVERIFY(!first);
    m_page->finish(); // a dialog may close twice
    QVERIFY(QSettings().allKeys().isEmpty());
    QVERIFY(whatShows().startsWith("on; Regular key"));

    delete m_page->widget(); // as a dialog may do
    const QPointer<QWidget> last = m_page->widget();
    QVERIFY(last);
    m_page.reset();
    QVERIFY(!last); // its code would go with the plugin
    QCOMPARE(Core::IOptionsPage::allOptionsPages(), QList<Core::IOptionsPage *>());
}

void SignOptionsTest::worksUnopened()
{
    const QString texts = "sign step by default;key:;certificate:;regular key;custom certificate;"
                          "enhanced mail container (*.pem)";
    for (const QString &text : texts.split(';')) {
        const QRegularExpression search("(?i)" + QRegularExpression::escape(text));
        QVERIFY2(m_page->matches(search), qPrintable(text));
    }
    QVERIFY(!m_page->matches(QRegularExpression("&")));

    qunsetenv("QTC_FATAL_ASSERTS");
    QTest::ignoreMessage(
        QtDebugMsg,
        QRegularExpression("^SOFT ASSERT .*\"m_widget\" in .*signoptionspage\\.cpp:40$"));
    m_page->apply(); // there is no widget
    QVERIFY(QSettings().allKeys().isEmpty());
}

void SignOptionsTest::hasFieldsForPaths()
{
    perform("key custom; key type ws/a.pem; certificate custom; certificate type ws/key.pem");
    QSettings settings;
    settings.beginGroup("CompleterHistory");
    QCOMPARE(settings.value("Sealkit.HistoryDefaultSignKey").toString(), path("ws/a.pem"));
    QCOMPARE(settings.value("Sealkit.HistoryDefaultSignCert").toString(), path("ws/key.pem"));
    for (const QString name : {"key", "certificate"})
        QCOMPARE(chooser(name)->promptDialogTitle(), "Select Privacy-Enhanced Mail container");
}

void SignOptionsTest::worksByKeyboard()
{
    perform("key custom; certificate custom");
    QWidget *widget = m_page->widget();
    QVERIFY(QTest::qWaitForWindowActive(widget));
    QTest::keyClick(widget, Qt::Key_K, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), comboBox("key"));
    QTest::keyClick(widget, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), comboBox("certificate"));

    checkBox()->setFocus();
    QWidgetList order;
    for (const QString file : {"key", "certificate"})
        order << comboBox(file) << chooser(file)->lineEdit() << chooser(file)->buttonAtIndex(0);
    for (QWidget *next : order << checkBox()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

QTEST_MAIN(SignOptionsTest)
#include "tst_signoptions.moc"
