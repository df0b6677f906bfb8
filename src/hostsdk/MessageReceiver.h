#pragma once

#include <string>

namespace kiln::hostsdk {

// What a component offers to receive the game activity's messages: the activity finds the scene
// object it was given by name ("initCallBackGameObject") and hands each message to the method it
// was given, on every component of that object that is a receiver.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // Returns false when the component has no method of that name.
    virtual bool ReceiveActivityMessage(const std::string& method, const std::string& message) = 0;
};

}  // namespace kiln::hostsdk
