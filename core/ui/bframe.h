// The base of every device frame: translates itself from the current language
// file once it is built. Frames are created by class (the main window picks
// the class by device kind), through TbFrame::Create or a TbFrameClass.
#pragma once

#include <QFrame>

#include <memory>
#include <utility>

class TbFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TbFrame(QWidget* owner = nullptr);

    // Translates the frame (once).
    void TranslateFrame();
    bool Translated() const { return Done; }

    // Builds a frame of class T and translates it: the virtual constructor.
    template <class T, class... Args>
    static std::unique_ptr<T> Create(QWidget* owner, Args&&... args)
    {
        auto frame = std::make_unique<T>(owner, std::forward<Args>(args)...);
        frame->TranslateFrame();
        return frame;
    }

protected:
    bool event(QEvent* event) override;

private:
    bool Done = false;
};

// A frame class, as the main window keeps one per device kind.
using TbFrameClass = std::unique_ptr<TbFrame> (*)(QWidget* owner);
template <class T> std::unique_ptr<TbFrame> FrameClassOf(QWidget* owner)
{
    return TbFrame::Create<T>(owner);
}
