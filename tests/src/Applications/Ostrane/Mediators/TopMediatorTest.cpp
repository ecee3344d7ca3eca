// The top-level mediator as start-up builds it, with the framework's application object: the
// controls the customization hides are hidden in the player window too, and the effects page
// offers "More effects?" where the links give it an address, which a click opens.
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"

#include "App/Application.h"
#include "App/Customization/CustomizationManager.h"
#include "App/Links/ILinksManager.h"
#include "Gui/MLabel.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Mediators/Mediator.h"
#include "src/Applications/Ostrane/Mediators/MediatorParts.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"
#include "src/Applications/Ostrane/DragDropListView.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>

namespace Tavrin::Test {
namespace {

class RecordingLinks : public App::ILinksManager {
public:
    QString GetUrl(URLKeys key) const override { return urls.value(key); }
    QString GetUrl(const QString&) const override { return {}; }
    void OpenUrl(URLKeys key) const override { opened << key; }
    void OpenUrl(const QString&) const override {}
    QString GenerateUrl(const QString& nameOrUrl, const QMap<QString, QString>&) const override { return nameOrUrl; }

    QMap<URLKeys, QString> urls;
    mutable QList<URLKeys> opened;
};

class TopMediatorTest : public testing::Test, public OrchestratorFixture {
protected:
    TopMediatorTest() : OrchestratorFixture({}, {}, {}, nullptr, false) {}
    ~TopMediatorTest() override
    {
        m_top.reset();
        QCoreApplication::processEvents();
        auto* app = App::Application::Instance();
        app->SetCustomizationManager(m_customization);
        app->set<App::ILinksManager>(m_links);
    }

    // The product's customization with this line of its features in place of its hidden controls.
    void GivenCustomization(const QString& hiddenControls)
    {
        QFile product(App::CustomizationManager::Locate(ioPath("TransvelorCustom.ini")).toQString());
        ASSERT_TRUE(product.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(product.readAll()).replace("HiddenControls=", "HiddenControls=" + hiddenControls);
        QFile custom(m_folder.filePath("Custom.ini"));
        ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
        custom.write(text.toUtf8());
        custom.close();
        App::Application::Instance()->SetCustomizationManager(
            std::make_shared<App::CustomizationManager>(ioPath::from(custom.fileName())));
    }

    // The mediator as start-up makes it, and the clip's row chosen in its list.
    void GivenTheWindowWithAClip()
    {
        MediatorParts parts;
        parts.transcoder = m_collaborators;
        parts.player.player.settings = m_settings;
        parts.player.alert = [](const QString&, const QString&) {};
        m_top = std::make_unique<Mediator>(m_window, m_model, nullptr, ioPath(), nullptr, &parts);
        m_orchestrator = m_top->GetTranscoderMediator();
        const auto uids = GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
        ASSERT_FALSE(uids.empty());
        // As a click does: the row may have been made current while it still loaded, when the
        // player takes no item, and a busy machine brings the loaded item's change later.
        const QModelIndex row = m_orchestrator->GetListModel()->GetIndexByUid(uids.back());
        m_window.GetListView()->setCurrentIndex(row);
        emit m_window.ItemClicked(row);
    }
    PlayerWidget& Window() { return *m_top->GetPlayerMediator()->GetPlayerWindow(); }

    QTemporaryDir m_folder;
    std::unique_ptr<Mediator> m_top;
    const std::shared_ptr<App::ICustomizationManager> m_customization = App::Application::GetCustomizationManager();
    const std::shared_ptr<App::ILinksManager> m_links = App::Application::GetLinksManager();
};

TEST_F(TopMediatorTest, AControlTheCustomizationHidesIsHiddenInThePlayerWindow)
{
    GivenCustomization("snapshotButton");
    GivenTheWindowWithAClip();
    emit m_window.ShowPlayer();
    ASSERT_TRUE(Window().isVisible());
    auto* snapshot = Window().findChild<QWidget*>("snapshotButton");
    auto* fullscreen = Window().findChild<QWidget*>("fullscreenButton");
    ASSERT_TRUE(snapshot && fullscreen);
    EXPECT_FALSE(snapshot->isVisible());
    EXPECT_TRUE(fullscreen->isVisible()) << "only what the customization names";
    Window().close();
}

TEST_F(TopMediatorTest, TheEffectsPageOffersMoreEffectsWhereTheLinksHaveAnAddress)
{
    auto links = std::make_shared<RecordingLinks>();
    links->urls[URLKeys::GET_MORE_EFFECTS_URL_effects] = "https://effects.example.org/more";
    App::Application::Instance()->set<App::ILinksManager>(links);
    GivenTheWindowWithAClip();
    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_EFFECTS)->click();
    GUI::MLabel* more = Window().GetEffectsWidget()->GetEffectsSettingsWidget()->GetMoreEffectsLink();
    ASSERT_TRUE(more);
    ASSERT_TRUE(more->isVisible());
    EXPECT_TRUE(more->text().startsWith("More effects?")) << more->text().toStdString();
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(links->opened, QList<URLKeys>{URLKeys::GET_MORE_EFFECTS_URL_effects});
    Window().close();
}

}  // namespace
}  // namespace Tavrin::Test
