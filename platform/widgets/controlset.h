#pragma once
// A control set: like controls of one window told apart by an integer index,
// each event of the set going to one handler that is given the member. Members
// placed by design keep their own indexes; members added at run time take the
// next free one. Handlers bound to the set also reach members added later.

#include <QEvent>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Delivers the watched objects' events to one function; true consumes the event.
class EventRelay : public QObject {
public:
    explicit EventRelay(std::function<bool(QObject*, QEvent*)> f) : f_(std::move(f)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return f_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> f_;
};

template <class T> class ControlSet {
public:
    ControlSet() : context_(std::make_unique<QObject>()) {}
    ControlSet(const ControlSet&) = delete;
    ControlSet& operator=(const ControlSet&) = delete;

    // A member at its own index (a designed member); replaces nothing already there.
    void addAt(int index, T* control) {
        if (!control || members_.contains(index)) return;
        members_.insert(index, control);
        indexOf_.insert(control, index);
        QObject::connect(control, &QObject::destroyed, context_.get(),
                         [this](QObject* gone) { indexOf_.remove(gone); });
        for (auto& bind : binders_)
            bind(control);
    }
    // A run-time member: the next free index, one more than the highest in use.
    int add(T* control) {
        const int index = members_.isEmpty() ? 0 : members_.lastKey() + 1;
        addAt(index, control);
        return index;
    }

    // The member with this index, or nullptr when the set has none.
    T* operator()(int index) const { return members_.value(index).data(); }
    // The index of a member, -1 for a control outside the set.
    int indexOf(const QObject* control) const { return indexOf_.value(control, -1); }
    qsizetype count() const { return members_.size(); }
    QList<int> indexes() const { return members_.keys(); }

    // Every member's signal goes to handler(member); the signal's arguments are dropped.
    template <class Signal, class Handler> void on(Signal signal, Handler handler) {
        bind([this, signal, handler](T* m) {
            QObject::connect(m, signal, context_.get(), [m, handler] { handler(m); });
        });
    }
    // Every member's events of this type go to handler(member, event); true consumes it.
    void onEvent(QEvent::Type type, std::function<bool(T*, QEvent*)> handler) {
        auto* relay = new EventRelay([type, handler](QObject* o, QEvent* e) {
            return e->type() == type && handler(static_cast<T*>(o), e);
        });
        relay->setParent(context_.get());
        bind([relay](T* m) { m->installEventFilter(relay); });
    }

private:
    void bind(std::function<void(T*)> binder) {
        for (const QPointer<T>& m : members_)
            if (m) binder(m.data());
        binders_.push_back(std::move(binder));
    }

    QMap<int, QPointer<T>> members_;
    // Handlers ask for their member's index on every event: no search.
    QHash<const QObject*, int> indexOf_;
    std::vector<std::function<void(T*)>> binders_;
    // Owns the connections and relays, so they end with the set.
    std::unique_ptr<QObject> context_;
};

} // namespace platform
