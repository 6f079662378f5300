#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

// A window that is loaded on first touch and unloaded (deleted) when closed.
// Use: class frmQVSettings : public QDialog, public LoadedForm<frmQVSettings> { ... };
// Form() creates the window on first touch; IfLoaded() answers nullptr while it is not loaded.
template <class T> class LoadedForm
{
public:
    static T& Form()
    {
        if (!slot())
            slot() = new T;
        return *slot();
    }
    static T* IfLoaded() { return slot(); }
    static bool IsLoaded() { return slot() != nullptr; }
    static void Unload() { delete slot(); }

protected:
    LoadedForm() = default;
    // Another window of the class (one made for a purpose of its own) leaves the loaded one.
    ~LoadedForm()
    {
        if (slot() == this)
            slot() = nullptr;
    }

private:
    static T*& slot()
    {
        static T* instance = nullptr;
        return instance;
    }
};

// The window tag ("MODAL" on a window shown modally), kept as a dynamic property.
inline QString FormTag(const QWidget* w)
{
    return w ? w->property("Tag").toString() : QString();
}
inline void SetFormTag(QWidget* w, const QString& tag)
{
    if (w)
        w->setProperty("Tag", tag);
}
