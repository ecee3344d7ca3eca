/*
 * Creates the cut controller for a given item; CutItemSplitter asks for one per duplicate and
 * falls back to CutControllerFactory when it is given no factory.
 */
#pragma once
#include <memory>

namespace Tavrin::Converter::Entities {
class IItem;
}

namespace Tavrin::Converter::UseCases {

class ICutController;

class ICutControllerFactory {
public:
    virtual std::shared_ptr<ICutController> CreateCutController(const std::shared_ptr<Entities::IItem>& item) = 0;
    virtual ~ICutControllerFactory() = default;
};

class CutControllerFactory : public ICutControllerFactory {
public:
    std::shared_ptr<ICutController> CreateCutController(const std::shared_ptr<Entities::IItem>& item) override;
};

}  // namespace Tavrin::Converter::UseCases
