#pragma once
// Opens the effects editor from the main window for the current item (the row's Edit
// button, or the quiet-file hint on the audio page) and carries out "Apply to all files".
#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MainForm;

namespace Tavrin {

class EffectController;
class PlayerMediator;
class TranscoderModel;

class EffectsMediator : public QObject {
    Q_OBJECT
public:
    explicit EffectsMediator(TranscoderModel& model);
    ~EffectsMediator() override;

    void Connect(MainForm& window, PlayerMediator& player);
    EffectController* GetEffectController() const { return m_controller.get(); }

    // Copies the records of these classes from the item to every other item of the list
    // (removing them where the item has none).
    void ApplyEffectToAll(std::uint32_t itemUid, const std::vector<std::string>& classIds);

private:
    TranscoderModel& m_model;
    std::unique_ptr<EffectController> m_controller;
};

}  // namespace Tavrin
