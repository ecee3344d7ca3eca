// Until the real start-up sequence lands this opens the product's empty main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <glog/logging.h>

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Transvelor");
    QMainWindow window;
    window.setWindowTitle("Transvelor");
    auto* label = new QLabel("Transvelor", &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(960, 600);
    window.show();
    LOG(INFO) << "Starting up...";
    const int rc = QApplication::exec();
    LOG(INFO) << "Terminating...";
    return rc;
}
