#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "Core/APIClient.h"
#include "Core/AppInfo.h"
#include "Core/AuthStore.h"
#include "Core/ThemeAppearance.h"
#include "Core/ThemeStore.h"
#include "platform/Appearance.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppInfo::configureApplication();
    Appearance::configureApplication();
    ThemeAppearance::follow(ThemeStore::shared());

    // The session comes first; the client follows at once so that a logout
    // always reaches the server, even before the first request.
    AuthStore::shared();
    APIClient::shared();

    // The shell grows with the screens; until then the window says what it is.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("Velmora"), &window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window.resize(960, 640);
    window.show();
    return app.exec();
}
