// restovo-lab-panel: the device lab's actions as buttons, in a small window
// beside the wizard, so a person can plug a simulated device at the moment
// the wizard asks. Same lab folder as restovo-lab (RESTOVO_LAB_ROOT).
#include "LabTree.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// Builds the whole text from the lab's files at each call and keeps nothing in between, so changes
// that other processes make to the lab show up at the next refresh.
QString statusText(const lab::Tree &t)
{
    QStringList lines;
    // One snapshot serves both the empty check and the loop, so the two can't disagree if a device
    // goes away in between.
    const auto devices = t.plugged();
    if (devices.empty())
        lines << QStringLiteral("USB: nenhum dispositivo");
    // Ids are padded to four digits and then upper-cased: 0x0e8d gives "e8d", then "0e8d", then
    // "0E8D". The values go into a single arg() call, so a percent sign inside one of them isn't
    // taken for a placeholder.
    for (const auto &p : devices)
        lines << QStringLiteral("USB %1  %2  VID_%3&PID_%4%5")
                     .arg(QString::fromStdString(p.sysName), QString::fromStdString(p.kind),
                         QString::number(p.vid, 16).rightJustified(4, QLatin1Char('0')).toUpper(),
                         QString::number(p.pid, 16).rightJustified(4, QLatin1Char('0')).toUpper(),
                         p.tty.empty() ? QString() : QStringLiteral("  porta /dev/") + QString::fromStdString(p.tty));
    for (const auto &d : t.drives())
        lines << QStringLiteral("Pendrive %1 em %2")
                     .arg(QString::fromStdString(d), QString::fromStdString(t.driveFolder(d)));
    lines << QStringLiteral("Android: %1").arg(QString::fromStdString(t.adbState()));
    // These are file names in the lab's scenarios folder and must match the list in the family box
    // below. A family with no file reads as "success".
    for (const char *f : {"mediatek", "allwinner", "rockchip", "intel", "spreadtrum", "qualcomm"})
        lines << QStringLiteral("Cenário %1: %2").arg(QLatin1String(f), QString::fromStdString(t.scenario(f)));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto tree = lab::Tree::fromEnvironment();
    if (!tree) {
        QMessageBox::warning(nullptr, QStringLiteral("Laboratório de dispositivos"),
            QStringLiteral("Defina RESTOVO_LAB_ROOT com a pasta do laboratório (scripts/run.sh faz isso)."));
        return 1;
    }
    tree->init();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Laboratório de dispositivos - Restovo"));
    auto *layout = new QVBoxLayout(&window);
    // Created without a parent because the layout hands it to the window when it is added near the
    // end; it exists this early because refresh captures it.
    auto *status = new QPlainTextEdit;
    status->setReadOnly(true);
    status->setMinimumHeight(170);
    auto refresh = [&] { status->setPlainText(statusText(*tree)); };
    // Turns a button's work into a click handler. f is copied, since the reference parameter is
    // gone by the time of a click; the other captures are locals of main, which outlive the event
    // loop. Exceptions, such as a failed rename in the lab folder, stop here because Qt does not
    // support throwing out of a slot. The refresh runs after success and failure alike, so a
    // half-done change shows too.
    auto action = [&](const std::function<void()> &f) {
        return [&, f] {
            try {
                f();
            } catch (const std::exception &e) {
                QMessageBox::warning(&window, window.windowTitle(), QString::fromLocal8Bit(e.what()));
            }
            refresh();
        };
    };
    auto button = [](const QString &text) {
        auto *b = new QPushButton(text);
        b->setMinimumHeight(30);
        return b;
    };

    auto *usb = new QGroupBox(QStringLiteral("Conectar dispositivo USB"));
    auto *usbGrid = new QGridLayout(usb);
    // The second text must be a name listed in lab::kinds(), because the click handler
    // dereferences what findKind returns.
    const QList<std::pair<QString, QString>> kinds = {
        {QStringLiteral("MediaTek (download)"), QStringLiteral("mtk-download")},
        {QStringLiteral("MediaTek (preloader)"), QStringLiteral("mtk-preloader")},
        {QStringLiteral("Allwinner"), QStringLiteral("allwinner")},
        {QStringLiteral("Rockchip"), QStringLiteral("rockchip")},
        {QStringLiteral("Intel"), QStringLiteral("intel")},
        {QStringLiteral("Intel sem driver"), QStringLiteral("intel-sem-driver")},
        {QStringLiteral("Spreadtrum"), QStringLiteral("spreadtrum")},
        {QStringLiteral("Qualcomm"), QStringLiteral("qualcomm")},
        {QStringLiteral("Serial (outro)"), QStringLiteral("serial-ftdi")},
    };
    int i = 0;
    for (const auto &k : kinds) {
        auto *b = button(k.first);
        // Goes into the handler by value, as this variable is gone when the button is clicked.
        const std::string kind = k.second.toStdString();
        QObject::connect(b, &QPushButton::clicked, action([&tree, kind] { tree->plug(*lab::findKind(kind)); }));
        // Fills three columns row by row: the fifth button has i = 4 and lands in row 1, column 1.
        usbGrid->addWidget(b, i / 3, i % 3);
        ++i;
    }
    auto *unplug = button(QStringLiteral("Desconectar todos"));
    QObject::connect(unplug, &QPushButton::clicked, action([&tree] { tree->unplug(); }));
    // The extra row keeps this button below a partly filled last row: with ten kinds, i / 3 is 3,
    // the row of the tenth button, so this one goes to row 4. It spans the three columns.
    usbGrid->addWidget(unplug, i / 3 + 1, 0, 1, 3);
    layout->addWidget(usb);

    auto *drives = new QGroupBox(QStringLiteral("Pendrives"));
    auto *drivesRow = new QHBoxLayout(drives);
    // Sizes are decimal bytes. "none" makes a drive without a partition, and for an empty label
    // addDrive uses the block name, such as "sdb".
    const QList<std::tuple<QString, std::uint64_t, std::string, std::string>> driveKinds = {
        {QStringLiteral("8 GB FAT32"), 8000000000ull, "fat32", "BELMORA"},
        {QStringLiteral("16 GB NTFS"), 16000000000ull, "ntfs", "DADOS"},
        {QStringLiteral("32 GB sem formatação"), 32000000000ull, "none", ""},
    };
    for (const auto &d : driveKinds) {
        auto *b = button(std::get<0>(d));
        const auto size = std::get<1>(d);
        const auto fsName = std::get<2>(d);
        const auto label = std::get<3>(d);
        QObject::connect(
            b, &QPushButton::clicked, action([&tree, size, fsName, label] { tree->addDrive(size, fsName, label); }));
        drivesRow->addWidget(b);
    }
    auto *remove = button(QStringLiteral("Remover todos"));
    QObject::connect(remove, &QPushButton::clicked, action([&tree] { tree->removeDrive(); }));
    drivesRow->addWidget(remove);
    layout->addWidget(drives);

    auto *android = new QGroupBox(QStringLiteral("Android (adb)"));
    auto *androidRow = new QHBoxLayout(android);
    // The second text is the word stored as the adb state. "absent" is the one that leaves no
    // Android device plugged.
    const QList<std::pair<QString, std::string>> states = {{QStringLiteral("Ausente"), "absent"},
        {QStringLiteral("Não autorizado"), "unauthorized"}, {QStringLiteral("Offline"), "offline"},
        {QStringLiteral("Conectado"), "device"}};
    for (const auto &s : states) {
        auto *b = button(s.first);
        const std::string state = s.second;
        QObject::connect(b, &QPushButton::clicked, action([&tree, state] { tree->setAdbState(state); }));
        androidRow->addWidget(b);
    }
    layout->addWidget(android);

    auto *scenario = new QGroupBox(QStringLiteral("Cenário das ferramentas de gravação"));
    auto *scenarioRow = new QHBoxLayout(scenario);
    auto *family = new QComboBox;
    family->addItems({QStringLiteral("mediatek"), QStringLiteral("allwinner"), QStringLiteral("rockchip"),
        QStringLiteral("intel"), QStringLiteral("spreadtrum"), QStringLiteral("qualcomm")});
    auto *outcome = new QComboBox;
    // The item's data holds the word the lab stores, so the visible text can change without
    // touching the scenario files.
    outcome->addItem(QStringLiteral("sucesso"), QStringLiteral("success"));
    outcome->addItem(QStringLiteral("termina cedo"), QStringLiteral("early-exit"));
    outcome->addItem(QStringLiteral("trava"), QStringLiteral("hang"));
    outcome->addItem(QStringLiteral("falha"), QStringLiteral("fail"));
    auto *apply = button(QStringLiteral("Aplicar"));
    // The two boxes are captured as pointers and read at the click, so the current selection is
    // what gets applied.
    QObject::connect(apply, &QPushButton::clicked, action([&tree, family, outcome] {
        tree->setScenario(family->currentText().toStdString(), outcome->currentData().toString().toStdString());
    }));
    scenarioRow->addWidget(family);
    scenarioRow->addWidget(outcome);
    scenarioRow->addWidget(apply);
    layout->addWidget(scenario);

    layout->addWidget(new QLabel(QStringLiteral("Estado (%1):").arg(QString::fromStdString(tree->root()))));
    layout->addWidget(status);
    refresh();
    // Declared after the window, so it is destroyed first and can't fire into a status box that no
    // longer exists.
    QTimer timer; // the simulated tools change the lab too
    QObject::connect(&timer, &QTimer::timeout, refresh);
    timer.start(1000);
    window.resize(460, 640);
    window.show();
    // Beside the wizard (centred on the screen): at the screen's right edge.
    if (const QScreen *screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        // On a 1920-pixel-wide area starting at 0, right() is 1919, so a frame 460 wide starts at
        // x = 1459.
        window.move(area.right() - window.frameGeometry().width(), area.top() + 40);
    }
    // --captura FILE: writes the window to a picture and ends (for reviews).
    const qsizetype at = app.arguments().indexOf(QStringLiteral("--captura"));
    // indexOf gives -1 when the option is missing, and index 0 is the program's own name; the
    // second test makes sure a file name follows.
    if (at > 0 && at + 1 < app.arguments().size()) {
        // The delay gives the event loop time to lay out and paint the window, and exit() needs a
        // running loop to act on. The exit code is 0 when the picture was saved and 1 when not.
        QTimer::singleShot(300, [&] { app.exit(window.grab().save(app.arguments().at(at + 1)) ? 0 : 1); });
    }
    return app.exec();
}
