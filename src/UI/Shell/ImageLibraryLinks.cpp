/*
 * Plugs the image library into two extension points: the default library picker of
 * FormImagesEditor and the category manager of MaterialsPage.
 */
#include "UI/Shell/ImageLibraryLinks.h"

#include "UI/Form/FormImagesEditor.h"
#include "UI/ImagePacks/MaterialCategoriesView.h"
#include "UI/ImagePacks/PackImagePickerSheet.h"
#include "UI/Publishing/MaterialsPage.h"

#include <QPointer>
#include <QStringList>

namespace ImageLibraryLinks {

void install()
{
    FormImagesEditor::setDefaultLibraryPicker([](FormImagesEditor *editor, int maxSelection) {
        // The picker's callback runs later, so the editor is held by a QPointer; if the editor is
        // gone by then, the chosen items are dropped.
        QPointer<FormImagesEditor> target(editor);
        PackImagePickerSheet::present(editor, maxSelection, QString::fromUtf8(kPickerTitle),
                                      [target](const QList<ImagePackItem> &items) {
                                          if (!target)
                                              return;
                                          // Only each item's imageURL is passed on, in the order
                                          // the picker returned the items.
                                          QStringList addresses;
                                          for (const ImagePackItem &item : items)
                                              addresses.append(item.imageURL);
                                          target->appendFromLibrary(addresses);
                                      });
    });
    MaterialsPage::setCategoryManager([](std::function<QCoro::Task<void>()> onChanged) -> QWidget * {
        return new MaterialCategoriesView(std::move(onChanged));
    });
}

} // namespace ImageLibraryLinks
