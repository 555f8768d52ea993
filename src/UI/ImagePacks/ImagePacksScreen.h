#pragma once

#include "Core/ResultAlert.h"
#include "Models/ImagePack.h"
#include "UI/Form/FormConfirmBox.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class ImagePacksViewModel;
class FormTabs;
class PackGenerationTabs;
class TitleBar;
class PackImagesPane;
class PackSidebar;
class QLabel;
class QMenu;
class QStackedWidget;

// The image library page of the main window: the folder sidebar (300 wide),
// a divider and the selected folder's detail: its title bar, the tabs
// "图片列表", "提示词列表", "生图任务" and the tab's content. The page owns its
// view model; closing it ends what its tasks may still do (they find the
// model gone and touch nothing). Outcomes show in one alert at a time.
class ImagePacksScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ImagePacksScreen(QWidget *parent = nullptr);
    ~ImagePacksScreen() override;

    ImagePacksViewModel *viewModel() const { return m_vm; }
    PackSidebar *sidebar() const { return m_sidebar; }
    PackImagesPane *imagesPane() const { return m_images; }
    FormTabs *tabs() const { return m_tabs; }
    // The prompt and generation-task tabs with the folder's task store.
    PackGenerationTabs *generation() const { return m_generation; }
    TitleBar *detailTitle() const { return m_title; }
    QStackedWidget *detailStack() const { return m_detail; }
    QStackedWidget *tabStack() const { return m_tabStack; }
    // The placeholder shown while no folder is selected.
    QWidget *placeholder() const { return m_placeholder; }
    bool showsPlaceholder() const;

    // The dialogs and alert shown now (tests drive them).
    QDialog *nameDialog() const { return m_nameDialog; }
    QDialog *deleteDialog() const { return m_deleteDialog; }
    FormConfirmBox *confirmBox() const { return m_confirm; }
    // A tile's context menu for image `id`, built fresh (not shown); null
    // when the image is not listed.
    QMenu *tileMenu(qint64 id);
    QMessageBox *alertBox() const { return m_alert; }
    QDialog *previewWindow() const { return m_preview; }
    std::optional<ResultAlert> lastAlert() const { return m_lastAlert; }

    // The openers of the name dialog and the folder delete dialog.
    void openNewFolder();
    void openRenamePack(const ImagePack &pack);
    void openRenameItem(const ImagePackItem &item);
    void openDeletePack(const ImagePack &pack);
    // The delete confirmation of the selected images.
    void confirmDeleteSelected();
    // The viewer over the folder's images, opened at `id`.
    void openPreview(qint64 id);
    // The file picker of "上传图片".
    void openImporter();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void openNameDialog(const QString &name);
    QWidget *buildDetail();
    QWidget *buildPlaceholder();
    void refreshDetail();
    void refreshTab();
    void showAlert(const ResultAlert &alert);
    void showTileMenu(qint64 id, const QPoint &globalPos);
    void applyColors();

    ImagePacksViewModel *m_vm;
    PackSidebar *m_sidebar = nullptr;
    QStackedWidget *m_detail = nullptr;
    QWidget *m_placeholder = nullptr;
    QWidget *m_detailPage = nullptr;
    TitleBar *m_title = nullptr;
    FormTabs *m_tabs = nullptr;
    QStackedWidget *m_tabStack = nullptr;
    PackImagesPane *m_images = nullptr;
    PackGenerationTabs *m_generation = nullptr;
    QLabel *m_placeholderSymbol = nullptr;
    QLabel *m_placeholderTitle = nullptr;
    QLabel *m_placeholderNote = nullptr;
    bool m_started = false;

    QPointer<QDialog> m_nameDialog;
    QPointer<QDialog> m_deleteDialog;
    QPointer<FormConfirmBox> m_confirm;
    QPointer<QMessageBox> m_alert;
    QPointer<QDialog> m_preview;
    QPointer<QFileDialog> m_importer;
    std::optional<ResultAlert> m_lastAlert;
};
