#pragma once
// The editor of the selected animation segments' easing: a pop-up of the
// presets (KesTimingFunctionPresets) followed by the saved custom curves,
// a period field for a spring, four fields for a custom curve's control
// points, Save (an unlabelled custom curve) or Delete (a saved one), and
// the curve view in which the handles and the period are dragged. Every
// edit is a whole new function, shown and then reported to the delegate;
// the editor writes nothing itself but deleting a saved curve from the
// store. Saving opens a sheet on the editor's window (a name field, Cancel
// and Save, Save enabled only with a name) and reports the curve with that
// label; the host then stores the document's labelled curves, so the name
// is listed from the next refresh on.
//
// The host gives the multivalue first and then the duration on every
// update (falling back to 1 when the segments' is not positive); a
// period typed or dragged lies in [0.05, max(0.05, duration)]. Showing the
// view before a positive duration, a duration that is not real and
// positive, a function outside the presets' table and a tag outside 0 … 8
// are programming errors (asserted). Made as a shared pointer; main thread
// only.

#include "editors/KesTimingFunctionCurveView.h"

#include "controls/containers/KesViewController.h"
#include "platform/ui/KesActionRoad.h"

#include <QtCore/QPointer>

class KesAttributeTextField;
class KesButton;
class KesPopUpButton;
class KesTextField;
class KesTimingFunctionEditorController;
class QAction;
class QDialog;
class QLineEdit;
class QPushButton;

class KesTimingFunctionEditorDelegate {
public:
    virtual ~KesTimingFunctionEditorDelegate();
    virtual void timingFunctionEditorDidChangeFunction(KesTimingFunctionEditorController &editor, const KesTimingFunctionPtr &function) = 0;
};

class KesTimingFunctionEditorController : public KesViewController,
                                          public KesActionTarget,
                                          public KesTimingFunctionCurveViewDelegate,
                                          public std::enable_shared_from_this<KesTimingFunctionEditorController> {
public:
    // As wide as the inspector's column it sits in (KesInspectorWidth()).
    static double viewWidth();
    static constexpr double kViewHeight = 146;

    static std::shared_ptr<KesTimingFunctionEditorController> make();
    ~KesTimingFunctionEditorController() override;

    const KesMultivaluePtr &multiTimingFunction() const { return m_multiTimingFunction; }
    void setMultiTimingFunction(const KesMultivaluePtr &multivalue);
    KesTimingFunctionPtr timingFunction() const;
    void setTimingFunction(const KesTimingFunctionPtr &function);
    double duration() const { return m_duration; }
    void setDuration(double duration);
    std::shared_ptr<KesTimingFunctionEditorDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesTimingFunctionEditorDelegate> &delegate) { m_delegate = delegate; }

    bool isMultiFunction() const;
    const KesTimingFunction_Spring *springFunction() const;
    const KesTimingFunction_Custom *customCurveFunction() const;
    bool isTracking() const;

    static long tagForTimingFunction(const KesTimingFunctionPtr &function);
    KesTimingFunctionPtr timingFunctionForTag(long tag) const;

    // ---- Actions
    void timingFunctionPickedWithMenuItem(QAction *item);
    void timingFunctionPickedExistingCustomWithMenuItem(QAction *item);
    void periodTextFieldDidChange();
    void customCurveTextFieldDidChange();
    void customSaveButtonClicked();
    void customDeleteButtonClicked();
    void customSaveCancelClicked();
    void customSaveConformationClicked();
    void controlTextDidChange();
    void timingFunctionCurveViewDidUpdate(KesTimingFunctionCurveView &view) override;

    // ---- Outlets (the view loaded first)
    QWidget *view();
    KesPopUpButton *timingFunctionPopup() const;
    KesTextField *periodTextField() const;
    QWidget *customCurveFieldsView() const { return m_curveFieldsView; }
    KesAttributeTextField *startXField() const;
    KesAttributeTextField *startYField() const;
    KesAttributeTextField *endXField() const;
    KesAttributeTextField *endYField() const;
    KesButton *customSaveButton() const;
    KesButton *customDeleteButton() const;
    QDialog *customSaveSheet() const;
    QLineEdit *customSaveTextField() const;
    QPushButton *customConfirmButton() const;
    KesTimingFunctionCurveView *curveView() const { return m_curveView; }
    // The spring's tooltip now (also the curve view's and the period field's).
    const QString &springToolTip() const { return m_springToolTip; }
    QString formatPhysical(double value) const;

protected:
    QWidget *loadView() override;

private:
    KesTimingFunctionEditorController();
    void updateViews();
    void updateSelectedItemInPopUp();
    void updateAndSendTimingFunction(const KesTimingFunctionPtr &function);

    KesMultivaluePtr m_multiTimingFunction;
    double m_duration = 3;
    std::weak_ptr<KesTimingFunctionEditorDelegate> m_delegate;
    QString m_springToolTip;
    QPointer<KesPopUpButton> m_popup;
    QPointer<KesTextField> m_periodField;
    QPointer<QWidget> m_curveFieldsView;
    QPointer<KesAttributeTextField> m_curveFields[4];
    QPointer<KesButton> m_saveButton;
    QPointer<KesButton> m_deleteButton;
    QPointer<QDialog> m_saveSheet;
    QPointer<QLineEdit> m_saveNameField;
    QPointer<QPushButton> m_confirmButton;
    QPointer<KesTimingFunctionCurveView> m_curveView;
    QPointer<QObject> m_showWatch;
};
