#pragma once
// The process-wide record of the list's selected item, for the parts of the program that act
// on "the current item" without seeing the list. Start-up gives it the model before any
// window exists; the list tells it each new current row. GUI thread.
#include <QObject>

#include <cstdint>
#include <optional>

namespace Tavrin {
class TranscoderModel;
}

namespace Tavrin::Converter::Items::Details {

class ItemCollectionViewProxy : public QObject {
    Q_OBJECT
public:
    static ItemCollectionViewProxy* GetInstance();

    // A new model has no selected item.
    void SetTranscoderModel(TranscoderModel* model);
    // A uid the model does not hold clears the selection.
    void SetSelectedItem(std::uint32_t uid);
    std::optional<std::uint32_t> GetSelectedItem() const;

signals:
    // Emitted only when the selection really changes.
    void SelectedItemChanged(std::optional<std::uint32_t> uid);

private:
    ItemCollectionViewProxy() = default;
    void Select(std::optional<std::uint32_t> uid);

    TranscoderModel* m_model = nullptr;
    std::optional<std::uint32_t> m_selected;
};

}  // namespace Tavrin::Converter::Items::Details
