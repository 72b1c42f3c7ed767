#include "idetest.h"

#include "dialogdriver.h"
#include "files.h"
#include "interruptions.h"
#include "processes.h"
#include "rpmpackage.h"
#include "user.h"

#include <coreplugin/actionmanager/actioncontainer.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/editormanager/editormanager.h>
#include <coreplugin/editormanager/ieditor.h>
#include <coreplugin/icore.h>
#include <coreplugin/modemanager.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <projectexplorer/buildmanager.h>
#include <projectexplorer/buildsteplist.h>
#include <projectexplorer/buildsystem.h>
#include <projectexplorer/deployconfiguration.h>
#include <projectexplorer/kit.h>
#include <projectexplorer/kitmanager.h>
#include <projectexplorer/project.h>
#include <projectexplorer/projectexplorer.h>
#include <projectexplorer/projectmanager.h>
#include <projectexplorer/target.h>
#include <projectexplorer/taskhub.h>
#include <utils/infobar.h>
#include <utils/pathchooser.h>

#include <QSignalSpy>
#include <QTest>
#include <QtWidgets>

using namespace ProjectExplorer;

/// How often each row of interruptions is tried.
static int rounds()
{
    return qEnvironmentVariableIntValue("SEALKIT_IDE_ROUNDS");
}

static QAction *action(const Utils::Id &id)
{
    const Core::Command *command = Core::ActionManager::command(id);
    return command ? command->action() : nullptr;
}

static QList<BuildStep *> deploySteps(const Target *target)
{
    return target->activeDeployConfiguration()->stepList()->steps();
}

static QStringList stepIds(const Target *target)
{
    QStringList ids;
    for (const BuildStep *step : deploySteps(target))
        ids << step->id().toString();
    return ids;
}

template<class Widget>
static Widget *child(const QWidget *parent, const char *name)
{
    auto *found = parent->findChild<Widget *>(name);
    if (!found)
        qFatal("There is no %s", name);
    return found;
}

static void enter(const QWidget *parent, const char *chooser, const QString &path)
{
    child<Utils::PathChooser>(parent, chooser)->lineEdit()->setText(path);
}

QString IdeTest::inWorkspace(const QString &path) const
{
    return m_sdk + "/workspace/" + path;
}

BuildStep *IdeTest::signStep() const
{
    return deploySteps(ProjectManager::startupTarget()).value(1);
}

// The tool of the SDK is behind a script that looks into a file for what to do.
void IdeTest::setToolBehaviour(const QString &behaviour) const
{
    QFile::remove(m_sdk + "/busy");
    QFile::remove(m_sdk + "/go");
    writeFile(m_sdk + "/behaviour", behaviour.toUtf8() + '\n');
}

bool IdeTest::toolIsBusy() const
{
    return QFile::exists(m_sdk + "/busy");
}

void IdeTest::releaseTool() const
{
    writeFile(m_sdk + "/go", {});
}

QStringList IdeTest::leftProcesses() const
{
    return processesOf(m_sdk + "/engine/") + processesOf(m_sdk + "/bin/");
}

void IdeTest::init()
{
    setToolBehaviour({});
    m_hasStopped = false;
}

void IdeTest::startDeploy()
{
    m_output.clear();
    for (BuildStep *step : deploySteps(ProjectManager::startupTarget())) {
        step->disconnect(this);
        connect(
            step, &BuildStep::addOutput, this, [this](const QString &text) { m_output << text; });
    }
    QTRY_VERIFY_WITH_TIMEOUT(action("ProjectExplorer.Deploy")->isEnabled(), RUN_TIMEOUT);
    action("ProjectExplorer.Deploy")->trigger();
}

bool IdeTest::waitForDeploy()
{
    QSignalSpy finished(BuildManager::instance(), &BuildManager::buildQueueFinished);
    return finished.wait(RUN_TIMEOUT) && finished.constFirst().constFirst().toBool();
}

QString IdeTest::lastOutput() const
{
    return m_output.mid(m_output.size() - 15).join('\n');
}

void IdeTest::pluginsRun()
{
    QStringList running;
    for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins()) {
        const bool isOurs = spec->id() == "sealkit" || spec->id() == "veyraos";
        if (isOurs && spec->state() == ExtensionSystem::PluginSpec::Running && !spec->hasError())
            running << spec->id();
    }
    running.sort();
    QCOMPARE(running, (QStringList{"sealkit", "veyraos"}));
}

void IdeTest::kitsHaveNoWarning()
{
    QStringList names;
    for (const Kit *kit : KitManager::kits()) {
        if (!kit->id().toString().startsWith("Kiln.Kit."))
            continue;
        names << kit->displayName();
        for (const Task &problem : kit->validate())
            QVERIFY2(false, qPrintable(kit->displayName() + ": " + problem.description()));
    }
    names.sort();
    QCOMPARE(names,
             (QStringList{"VeyraOS-3.4-x86_64", "VeyraOS-4.0-x86_64", "VeyraOS-5.1-x86_64"}));
}

void IdeTest::signStepFollowsRpmStep()
{
    const Target *target = ProjectManager::startupTarget();
    QCOMPARE(target->kit()->displayName(), QString("VeyraOS-5.1-x86_64"));
    QCOMPARE(stepIds(target), (QStringList{"Kiln.Kb2RpmBuildStep", "Sealkit.RpmSignExternalStep"}));
    QVERIFY(signStep()->stepEnabled());
}

void IdeTest::customerSignStepIsOff()
{
    Project *project = ProjectManager::startupProject();
    Target *target = project->addTargetForKit(KitManager::kit("Kiln.Kit.VeyraOS-4.0-x86_64"));
    QVERIFY(target);
    QCOMPARE(stepIds(target), (QStringList{"Kiln.Kb2RpmBuildStep", "Sealkit.RpmSignStep"}));
    QVERIFY(!deploySteps(target).at(1)->stepEnabled());
    QVERIFY(project->removeTarget(target));
}

/// Verifies all packages of a project; \a verifyCommand begins with the target.
void IdeTest::verifyPackages(const QString &project, const QString &verifyCommand, int count) const
{
    QDirIterator packages(
        inWorkspace(project + "/RPMS"), {"*.rpm"}, QDir::Files, QDirIterator::Subdirectories);
    int verified = 0;
    while (packages.hasNext()) {
        QProcess brisk;
        brisk.setProcessChannelMode(QProcess::MergedChannels);
        brisk.start(m_sdk + "/bin/brisk",
                    QString("engine exec -tt sb2 -t " + verifyCommand).split(' ')
                        << packages.next());
        QVERIFY(brisk.waitForFinished());
        const QString said = QString::fromUtf8(brisk.readAll());
        QVERIFY2(brisk.exitCode() == 0, qPrintable(said + lastOutput()));
        ++verified;
    }
    QCOMPARE(verified, count);
}

void IdeTest::deploySigns()
{
    startDeploy();
    QVERIFY2(waitForDeploy(), qPrintable(lastOutput()));
    verifyPackages("hello-veyra", "VeyraOS-5.1-x86_64 rpmsign-external verify", 3);
}

void IdeTest::dialogSignsVerifiesDumpsAndRemoves()
{
    const Core::ActionContainer *menu = Core::ActionManager::actionContainer("Kiln.Tools.Menu");
    QVERIFY(menu && menu->menu()->actions().contains(action("Sealkit.SignDialog")));
    action("Sealkit.SignDialog")->trigger();
    DialogDriver user;
    user.open(Core::ICore::mainWindow()->findChild<QDialog *>("SignDialog"));
    user.choose("m_comboBoxBuildTargets", "VeyraOS-5.1-x86_64");
    writePackage(inWorkspace("package.rpm"));
    user.enter("rpmPathChooser", inWorkspace("package.rpm"));
    user.click("regularKeysButton");
    user.click("addSignaturePushButton");
    user.click("verifySignaturePushButton");
    QCOMPARE(user.text("verifyLabel"), QString("Signatures successfully verified"));
    user.click("dumpPushButton");
    QVERIFY2(user.dump().contains("Regular Developer"), qPrintable(user.dump()));
    user.click("removeSignaturePushButton");
    user.click("dumpPushButton");
    QCOMPARE(user.dump(), QString("No signatures found in package"));
    user.dialog->close();
    user.dialog.clear(); // which the plugin keeps
}

void IdeTest::inOptions(const std::function<void(QWidget *)> &act) const
{
    bool isDone = false;
    const Once whenShown(
        [] {
            const QWidget *dialog = QApplication::activeModalWidget();
            return dialog && dialog->findChild<QWidget *>("enableSignStepCheckBox");
        },
        [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            act(dialog);
            isDone = true;
            child<QDialogButtonBox>(dialog, "")->button(QDialogButtonBox::Cancel)->click();
        });
    Core::ICore::showOptionsDialog("Z.SignOptions");
    QTRY_VERIFY(isDone);
}

void IdeTest::optionsAreApplied()
{
    const auto stored = [] { return QSettings().value("Sealkit.DefaultSign", true).toBool(); };
    const auto change = [&](bool isChecked, bool isApplied) {
        inOptions([&](QWidget *dialog) {
            auto *checkBox = child<QCheckBox>(dialog, "enableSignStepCheckBox");
            QCOMPARE(checkBox->isChecked(), stored());
            checkBox->setChecked(isChecked);
            if (isApplied)
                child<QDialogButtonBox>(dialog, "")->button(QDialogButtonBox::Apply)->click();
        });
    };
    QVERIFY(stored());
    change(false, true);
    QVERIFY(!stored());
    change(true, false);
    QVERIFY(!stored());
    change(true, true);
    QVERIFY(stored());
    inOptions([](QWidget *dialog) {
        const QString text = child<QCheckBox>(dialog, "enableSignStepCheckBox")->text();
        dialog->findChild<QLineEdit *>()->setText(QString(text).remove('&'));
        QTRY_COMPARE(dialog->findChild<QListView *>()->model()->rowCount(), 1);
    });
}

void IdeTest::failedToolIsAnIssue()
{
    setToolBehaviour("fail");
    QSignalSpy tasks(&taskHub(), &TaskHub::taskAdded);
    startDeploy();
    waitForDeploy();
    QStringList errors;
    for (const QList<QVariant> &arguments : std::as_const(tasks)) {
        const auto task = arguments.constFirst().value<Task>();
        if (task.type == Task::Error)
            errors << task.description();
    }
    QCOMPARE(errors, QStringList{"Error: package sign failed\nError: told to fail"});
}

/// Types the pass phrase of the demo's keys into a prompt that has none yet, and counts it.
static void answerPrompt(const QWidget *window, int *prompts)
{
    const auto *edit = window->findChild<QLineEdit *>();
    if (!edit || edit->echoMode() != QLineEdit::Password || !edit->text().isEmpty())
        return;
    ++*prompts;
    typeLine("demo");
}

void IdeTest::deployAsksForPassPhrase()
{
    QWidget *widget = signStep()->doCreateConfigWidget();
    child<QComboBox>(widget, "keysTypeComboBox")->setCurrentIndex(1);
    enter(widget, "keyPathChooser", inWorkspace("keys/encrypted_key.pem"));
    enter(widget, "certificatePathChooser", inWorkspace("keys/encrypted_cert.pem"));
    delete widget;

    int prompts = 0;
    const Answers answers([&prompts](const QWidget *window) { answerPrompt(window, &prompts); });
    startDeploy();
    QVERIFY2(waitForDeploy(), qPrintable(lastOutput()));
    QVERIFY(prompts > 0);
    QCOMPARE(m_output.filter("successfully").size(), 1);
}

void IdeTest::stepIsRestored()
{
    QCOMPARE(stepIds(ProjectManager::startupTarget()),
             (QStringList{"Kiln.Kb2RpmBuildStep", "Sealkit.RpmSignExternalStep"}));
    const std::unique_ptr<QWidget> widget(signStep()->doCreateConfigWidget());
    QCOMPARE(child<QComboBox>(widget.get(), "keysTypeComboBox")->currentIndex(), 1);
    const auto *chooser = child<Utils::PathChooser>(widget.get(), "keyPathChooser");
    QCOMPARE(chooser->lineEdit()->text(), inWorkspace("keys/encrypted_key.pem"));
    QTest::qWait(1000); // a verdict may come late
    QVERIFY2(chooser->isValid(), qPrintable(chooser->errorMessage()));
    child<QComboBox>(widget.get(), "keysTypeComboBox")->setCurrentIndex(0); // for who comes next
}

void IdeTest::textsAre(const QString &menuEntry)
{
    QCOMPARE(action("Sealkit.SignDialog")->text().remove('&'), menuEntry);
    inOptions([](QWidget *dialog) {
        const auto *box = child<QCheckBox>(dialog, "enableSignStepCheckBox");
        QVERIFY2(!box->text().contains("sign step"), qPrintable(box->text()));
    });
}

void IdeTest::textsAreGerman()
{
    textsAre("Pakete signieren");
}

void IdeTest::textsAreJapanese()
{
    textsAre("パッケージの署名(S)");
}

/// Runs \a act with a target of the startup project for \a kit, active; it goes afterwards.
static void withTarget(const Utils::Id &kit, const std::function<void(Target *target)> &act)
{
    Project *project = ProjectManager::startupProject();
    Target *before = project->activeTarget();
    Target *target = project->addTargetForKit(KitManager::kit(kit));
    QVERIFY(target);
    project->setActiveTarget(target, SetActive::NoCascade);
    act(target);
    project->setActiveTarget(before, SetActive::NoCascade);
    QVERIFY(project->removeTarget(target));
}

void IdeTest::customerSignDeploys()
{
    withTarget("Kiln.Kit.VeyraOS-4.0-x86_64", [this](const Target *target) {
        deploySteps(target).at(1)->setStepEnabled(true);
        startDeploy();
        QVERIFY2(waitForDeploy(), qPrintable(lastOutput()));
        QCOMPARE(m_output.filter("Package sign completed successfully.").size(), 1);
        verifyPackages(
            "hello-veyra", "VeyraOS-4.0-x86_64 nxvcert-cli verify --root-cert-file-path ", 3);
    });
}

void IdeTest::cmakeProjectDeploys()
{
    const QString folder = inWorkspace("hello-cmake");
    writeFile(folder + "/CMakeLists.txt",
              "cmake_minimum_required(VERSION 3.20)\nproject(hello NONE)\n"
              "install(FILES hello-veyra.c DESTINATION src)\n"); // the IDE builds its target, too
    const QString demo = inWorkspace("hello-veyra");
    writeFile(folder + "/rpm/hello.spec", readFile(demo + "/rpm/hello-veyra.spec"));
    writeFile(folder + "/hello-veyra.c", readFile(demo + "/hello-veyra.c"));

    Project *before = ProjectManager::startupProject();
    const auto opened =
        ProjectExplorerPlugin::openProject(Utils::FilePath::fromString(folder + "/CMakeLists.txt"));
    QVERIFY2(opened, qPrintable(opened.errorMessage()));
    Project *project = opened.project();
    ProjectManager::setStartupProject(project);
    Kit *kit = KitManager::kit("Kiln.Kit.VeyraOS-5.1-x86_64");
    Target *target = project->target(kit) ? project->target(kit) : project->addTargetForKit(kit);
    project->setActiveTarget(target, SetActive::NoCascade);
    QCOMPARE(stepIds(target), (QStringList{"Kiln.Kb2RpmBuildStep", "Sealkit.RpmSignExternalStep"}));
    QTRY_VERIFY_WITH_TIMEOUT(!target->buildSystem()->isParsing(), RUN_TIMEOUT);
    startDeploy();
    QVERIFY2(waitForDeploy(), qPrintable(lastOutput()));
    verifyPackages("hello-cmake", "VeyraOS-5.1-x86_64 rpmsign-external verify", 3);
    ProjectManager::removeProject(project);
    ProjectManager::setStartupProject(before);
}

void IdeTest::lastEnabledSignStepReports()
{
    BuildStepList *list = ProjectManager::startupTarget()->activeDeployConfiguration()->stepList();
    list->appendStep(Utils::Id("Sealkit.RpmSignExternalStep"));
    for (const bool isSecondOn : {true, false}) {
        list->at(2)->setStepEnabled(isSecondOn);
        startDeploy();
        QVERIFY2(waitForDeploy(), qPrintable(lastOutput()));
        QCOMPARE(m_output.filter("Package sign completed successfully.").size(), 1 + isSecondOn);
        QCOMPARE(m_output.filter("Note: Packages ").size(), 3);
    }
    QVERIFY(list->removeStep(2));
}

/// What is done meanwhile to the step, its configuration and its kit does not reach the run.
void IdeTest::deploySurvivesChanges()
{
    setToolBehaviour("wait");
    Target *target = ProjectManager::startupTarget();
    const Once change(
        [this] { return toolIsBusy(); },
        [this, target] {
            BuildStepList *list = target->activeDeployConfiguration()->stepList();
            QVERIFY(!list->removeStep(1));
            list->at(1)->setStepEnabled(false);
            const std::unique_ptr<QWidget> widget(list->at(1)->doCreateConfigWidget());
            child<QComboBox>(widget.get(), "keysTypeComboBox")->setCurrentIndex(1);
            QVERIFY(!target->removeDeployConfiguration(target->activeDeployConfiguration()));
            target->kit()->setUnexpandedDisplayName("Another name");
            releaseTool();
        });
    startDeploy();
    QVERIFY2(waitForDeploy(), qPrintable(lastOutput()));
    QCOMPARE(m_output.filter("Package sign completed successfully.").size(), 1);

    signStep()->setStepEnabled(true);
    const std::unique_ptr<QWidget> widget(signStep()->doCreateConfigWidget());
    child<QComboBox>(widget.get(), "keysTypeComboBox")->setCurrentIndex(0);
    target->kit()->setUnexpandedDisplayName("VeyraOS-5.1-x86_64");
}

void IdeTest::dialogMakesKeyAndRequest()
{
    action("Sealkit.SignDialog")->trigger();
    DialogDriver user;
    user.open(Core::ICore::mainWindow()->findChild<QDialog *>("SignDialog"));
    user.choose("m_comboBoxBuildTargets", "VeyraOS-5.1-x86_64");
    user.enter("generatedKeyPathChooser", inWorkspace("new_key.pem"));
    user.enter("generatedReqPathChooser", inWorkspace("request.pem"));
    user.child<QLineEdit>("generateCompanyNameLineEdit")->setText("Example Ltd");
    user.child<QComboBox>("generationKeyAlgoComboBox")->setCurrentIndex(0);
    user.child<QCheckBox>("generationKeyEncryptCheckBox")->setChecked(true);
    int prompts = 0;
    const Answers answers([&prompts](const QWidget *window) { answerPrompt(window, &prompts); });
    user.click("genReqButton");
    QCOMPARE(user.icon("generateLabel"), QString("OK"));
    QCOMPARE(prompts, 3); // two for the new key, one for the request
    QVERIFY(readFile(inWorkspace("new_key.pem")).startsWith("-----BEGIN ENCRYPTED PRIVATE KEY"));
    QCOMPARE(QProcess::execute("openssl",
                               {"req", "-noout", "-verify", "-in", inWorkspace("request.pem")}),
             0);
    user.dialog->close();
    user.dialog.clear(); // which the plugin keeps
}

// The IDE asks whether it shall stop what it is doing: yes.
static void stopEverything(const QWidget *window)
{
    const auto *question = qobject_cast<const QMessageBox *>(window);
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (question && question->buttonRole(button) == QMessageBox::AcceptRole
            && button->isVisible()) {
            clickOn(button);
            return;
        }
    }
}

void IdeTest::editorTakesLettersDuringADeploy()
{
    const QString file = inWorkspace("notes.txt");
    writeFile(file, {});
    Core::IEditor *editor = Core::EditorManager::openEditor(Utils::FilePath::fromString(file));
    QVERIFY(editor);
    auto *text = editor->widget()->findChild<QPlainTextEdit *>();
    text = text ? text : qobject_cast<QPlainTextEdit *>(editor->widget());
    QVERIFY(text);
    text->setFocus();

    setToolBehaviour("wait");
    const QString letters = "the quick brown fox jumps over the lazy dog";
    const Once type([this] { return toolIsBusy(); }, [&letters] { typeText(letters); });
    const Once release([&] { return text->toPlainText() == letters; }, [this] { releaseTool(); });
    startDeploy();
    QVERIFY2(waitForDeploy(), qPrintable(lastOutput() + text->toPlainText()));
    QCOMPARE(text->toPlainText(), letters);
    Core::EditorManager::closeEditors({editor}, false);
}

void IdeTest::deploySignsAfterACancelledOne()
{
    setToolBehaviour("wait");
    const Once again([this] { return toolIsBusy(); },
                     [this] {
                         BuildManager::cancel();
                         setToolBehaviour({});
                         startDeploy();
                         m_hasStopped = true;
                     });
    startDeploy();
    QTRY_VERIFY_WITH_TIMEOUT(m_hasStopped, RUN_TIMEOUT);
    QTRY_VERIFY2_WITH_TIMEOUT(!BuildManager::isBuilding(), qPrintable(lastOutput()), RUN_TIMEOUT);
    QCOMPARE(m_output.filter("Package sign completed successfully.").size(), 1);
    verifyPackages("hello-veyra", "VeyraOS-5.1-x86_64 rpmsign-external verify", 3);
}

/// Has the row's event happen at its moment, in its way; by another plugin it happens \a directly.
void IdeTest::stopWhenItIsTime(QAction *action, const std::function<void()> &directly)
{
    QFETCH(QString, moment);
    QFETCH(QString, way);
    setToolBehaviour(QLatin1String(moment == "at the prompt" ? "ask" : "wait"));
    m_hasStopped = false;
    if (way == "from an open menu") {
        m_menu = std::make_shared<QMenu>();
        m_menu->addAction(action);
        m_menu->popup(Core::ICore::mainWindow()->mapToGlobal(QPoint(300, 300)));
    }
    const auto stop = [this, action, way, directly] {
        m_hasStopped = true;
        if (way == "by shortcut") {
            pressKeys(action->shortcut().toString().toLower().replace("backspace", "BackSpace"));
        } else if (way == "from an open menu") {
            m_menu->setActiveAction(action);
            pressKeys("Return");
        } else {
            directly();
        }
    };
    m_moment = std::make_shared<QTimer>();
    QDeadlineTimer delay(QDeadlineTimer::Forever);
    auto isTime = [this, moment, delay]() mutable {
        if (moment == "at once")
            return !m_output.filter("Signing RPM package...").isEmpty();
        if (moment == "at the prompt") {
            const QWidget *window = QApplication::activeModalWidget();
            return window && window->findChild<QLineEdit *>();
        }
        if (delay.isForever() && toolIsBusy())
            delay.setRemainingTime(moment == "while the tool starts" ? 300 : 1500);
        return delay.hasExpired();
    };
    connect(m_moment.get(), &QTimer::timeout, this, [this, isTime, stop]() mutable {
        if (m_hasStopped || !isTime())
            return;
        m_moment->stop();
        stop();
    });
    m_moment->start(5);
}

void IdeTest::deployIsStopped_data()
{
    addInterruptions({"cancel", "close the project"});
}

void IdeTest::deployIsStopped()
{
    QFETCH(QString, event);
    const bool closes = event == "close the project";
    Core::ActionManager::command("ProjectExplorer.Unload")
        ->setKeySequences({QKeySequence("Ctrl+Alt+Shift+U")});
    const Answers answers(stopEverything);
    const Utils::FilePath file = ProjectManager::startupProject()->projectFilePath();
    for (int round = 1; round <= rounds(); ++round) {
        deploySteps(ProjectManager::startupTarget()).at(0)->setStepEnabled(false); // built already
        QAction *chosen =
            closes ? action("ProjectExplorer.Unload") : action("ProjectExplorer.CancelBuild");
        stopWhenItIsTime(chosen, [closes] {
            if (closes)
                ProjectExplorerPlugin::unloadProject(ProjectManager::startupProject());
            else
                BuildManager::cancel();
        });
        startDeploy();
        const auto where = [&]() -> QByteArray {
            return "round " + QByteArray::number(round) + ": " + lastOutput().toUtf8();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(m_hasStopped && !BuildManager::isBuilding()
                                      && closes == ProjectManager::projects().isEmpty(),
                                  where(),
                                  RUN_TIMEOUT);
        m_menu.reset();
        QTRY_COMPARE_WITH_TIMEOUT(leftProcesses(), QStringList(), RUN_TIMEOUT);
        QVERIFY2(!QApplication::activeModalWidget(), where());
        QVERIFY2(m_output.filter("Package sign stopped by user").size() == 1, where());
        QVERIFY2(m_output.filter("Error: ").isEmpty(), where());
        if (closes) {
            QVERIFY(ProjectExplorerPlugin::openProject(file));
            QTRY_VERIFY(ProjectManager::startupTarget());
        }
    }
}

void IdeTest::ideIsClosed_data()
{
    addInterruptions({"close the IDE"});
}

void IdeTest::ideIsClosed()
{
    bool isClosing = false;
    connect(
        Core::ICore::instance(), &Core::ICore::coreAboutToClose, this, [&] { isClosing = true; });
    const Answers answers(stopEverything);
    stopWhenItIsTime(action("QtCreator.Exit"), [] { Core::ICore::exit(); });
    startDeploy();
    QTRY_VERIFY_WITH_TIMEOUT(isClosing, RUN_TIMEOUT);
}

void IdeTest::ideIsClosedWhileTheDialogSigns()
{
    bool isClosing = false;
    connect(
        Core::ICore::instance(), &Core::ICore::coreAboutToClose, this, [&] { isClosing = true; });
    action("Sealkit.SignDialog")->trigger();
    DialogDriver user;
    user.open(Core::ICore::mainWindow()->findChild<QDialog *>("SignDialog"));
    user.choose("m_comboBoxBuildTargets", "VeyraOS-5.1-x86_64");
    user.click("regularKeysButton");
    setToolBehaviour("wait");
    const Once close([this] { return toolIsBusy(); }, [] { Core::ICore::exit(); });
    user.child<Utils::PathChooser>("rpmPathChooser")
        ->lineEdit()
        ->setText(inWorkspace("package.rpm")); // which is verified at once
    QTRY_VERIFY_WITH_TIMEOUT(isClosing, RUN_TIMEOUT);
    user.dialog.clear();
}

static void take(const QString &name)
{
    QTest::qWait(1000); // until all is laid out and painted
    const QString path = qEnvironmentVariable("SEALKIT_IDE_PICTURES") + '/' + name;
    QVERIFY2(Core::ICore::mainWindow()->grab().save(path), qPrintable(path));
}

/// For the user guide.
void IdeTest::picturesAreTaken()
{
    Core::ICore::infoBar()->clear();
    Core::ICore::mainWindow()->resize(1200, 800);
    startDeploy();
    QVERIFY2(waitForDeploy(), qPrintable(lastOutput()));
    action("QtCreator.Pane.CompileOutput")->trigger();
    take("ide-compile-output.png");

    action("QtCreator.Pane.CompileOutput")->trigger();
    Core::ModeManager::activateMode("Project");
    // The deploy steps are on the page "Run" of the active kit.
    const auto trees = Core::ICore::mainWindow()->findChildren<QTreeView *>();
    for (QTreeView *tree : trees) {
        const QAbstractItemModel *model = tree->model();
        if (!tree->isVisible() || !model)
            continue;
        const QModelIndexList pages = model->match(
            model->index(0, 0), Qt::DisplayRole, "Run", -1, Qt::MatchExactly | Qt::MatchRecursive);
        for (const QModelIndex &page : pages) {
            if (page.parent().data().toString().contains("VeyraOS-5.1"))
                emit tree->activated(page);
        }
    }
    take("ide-deploy-steps.png");
}
