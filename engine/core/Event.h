#pragma once
// Base of everything the EventDispatcher delivers. An event names the kind of listener that
// receives it (its listener id), so other modules can add their own event and listener kinds.

#include <string>

namespace eng {

class Event {
  public:
    /// An event for listeners whose listener id is `listenerId`.
    explicit Event(std::string listenerId) : listenerId_(std::move(listenerId)) {}
    virtual ~Event() = default;

    /// The listener id of the listeners this event goes to.
    const std::string& getListenerId() const { return listenerId_; }
    /// Stops delivery to the listeners after the current one.
    void stopPropagation() { stopped_ = true; }
    /// True once a listener stopped the delivery.
    bool isStopped() const { return stopped_; }

  private:
    std::string listenerId_;
    bool stopped_ = false;
};

}  // namespace eng
