/*
 * Pairs each test hook with the parser that read its options. Adding a hook parses the
 * application's arguments and initializes the hook at once, so the application object must exist
 * by then. The later initialize runs the hooks in the order they were added, and a hook added
 * after it waits for another such call.
 */
#include "App/Testing/Testing.h"

#include "App/Testing/ITest.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <vector>

namespace Tavrin::App {

struct Testing::Impl {
    std::shared_ptr<ILifetimeManager> lifetime;
    // The parser is kept so that run gets the same parsed options as the hook's initialize did.
    std::vector<std::pair<std::shared_ptr<ITest>, std::shared_ptr<QCommandLineParser>>> tests;
};

Testing::Testing(std::shared_ptr<ILifetimeManager> lifetime) : m_impl(MakePropagateConst<Impl>())
{
    m_impl->lifetime = std::move(lifetime);
}

Testing::~Testing() = default;

void Testing::addTest(NotNull<std::shared_ptr<ITest>> test)
{
    auto parser = std::make_shared<QCommandLineParser>();
    parser->addOptions(test->getCLO());
    // Other options belong to others; a parse error must not stop the program.
    parser->parse(QCoreApplication::arguments());
    test->initialize(*parser);
    m_impl->tests.emplace_back(test.get(), parser);
}

void Testing::initialize(const std::shared_ptr<ICustomizationManager>&, const std::shared_ptr<ILookAndFeelManager>&,
                         const std::shared_ptr<ILinksManager>&, const std::shared_ptr<NagScreen::IManager>&)
{
    for (const auto& [test, parser] : m_impl->tests)
        test->run(*parser);
}

}  // namespace Tavrin::App
