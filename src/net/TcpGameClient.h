#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Threader.h"
#include "core/Timer.h"
#include "net/EventDispatcher.h"
#include "net/NetClock.h"
#include "net/NetDataEvent.h"
#include "net/NetStatusEvent.h"
#include "net/TcpBuffer.h"

namespace Tovi::Net {

// One TCP connection to a game server.
//
// It connects asynchronously, runs a receive thread (a pass every 24 ms that never blocks) and
// a heartbeat thread (the stored heartbeat frame every mHeartbeatDelay ms, and the check for a
// connection that has counted as connected without a sign of life for mHeartbeatTimeout ms),
// sends frames at once on the calling thread, reconnects on its own after a fault (once by
// default, then it reports failure and holds reconnects off for mConnectTimeout ms), and hands
// every received frame and status change to the main thread through a locked event queue that
// a zero-delay timer on the tick list drains once per frame.
//
// Faults of the peer's bytes (a length below 9 or past MAX_RECEIVE, a body that does not
// inflate) and a closed or failed socket lead to the reconnect. Events queued before a
// reconnect are still delivered; Connect and Clear drop them.
//
// Threads: main (connect, send, close, drain, flags), receive, heartbeat, the connect attempt,
// and the shared background worker (the cool-down). Every receive loop carries the generation
// of its connect, so only one loop reads the connection at any time however reconnects
// interleave; Close stops the loop before the socket is closed, and closes the socket under the
// send lock. All waits run on NetClock.
class TcpGameClient : public Tovi::Events::EventDispatcher,
                      public std::enable_shared_from_this<TcpGameClient> {
public:
    using Body = Tovi::Events::NetDataEvent::Body;
    using DataInCallBack = std::function<void(int cmd, const Body& body)>;
    using NetStatuCallBack = std::function<void(const std::string& statu, const std::string& err)>;
    // The platform's address service: the address to use for a server address and port, and
    // whether it is IPv6. An empty address means "use the given one".
    struct ResolvedAddress {
        std::string ip;
        bool ipv6 = false;
    };
    using AddressService =
        std::function<ResolvedAddress(const std::string& ip, const std::string& port)>;

    static constexpr int CONNECT_TIMEOUT = 3000;
    static constexpr int HEARTBEAT_DELAY = 3000;
    static constexpr int HEARTBEAT_TIMEOUT = 15000;
    static constexpr int MAX_RECONNECT = 1;
    static constexpr int HEAD_SIZE = TcpBuffer::HEAD_SIZE;
    static constexpr int HEARTBEAT_CMD = 266;
    // The receive loop's pause between passes, ms.
    static constexpr int RECEIVE_PAUSE = 24;

    // Shared by every connection, from their next use.
    static inline std::atomic<int> mConnectTimeout{CONNECT_TIMEOUT};
    static inline std::atomic<int> mHeartbeatDelay{HEARTBEAT_DELAY};
    static inline std::atomic<int> mHeartbeatTimeout{HEARTBEAT_TIMEOUT};
    static inline std::atomic<int> mMaxReconnect{MAX_RECONNECT};

    // The empty MessagePack map (0x80), the body of a send without one; never changed.
    static const std::vector<uint8_t>& defaultPack();
    static int defaultPackLen();
    // The heartbeat frame: command 266, stamp 0, the empty map scrambled; 14 bytes.
    const std::vector<uint8_t>& headPackCopy() const { return _headPackCopy; }

    TcpGameClient();
    ~TcpGameClient() override;
    TcpGameClient(const TcpGameClient&) = delete;
    TcpGameClient& operator=(const TcpGameClient&) = delete;

    // The game connection, made on first use; it lives as long as the application.
    static TcpGameClient* GetIns();

    // The teardown: Clear, the drain timer dropped, the heartbeat thread stopped, a pending
    // cool-down forgotten. The destructor runs it; a second call does nothing.
    virtual void Finalize();
    // Picks the status names and the class name.
    virtual void InitEvent();

    // Clear, then connect to a numeric IPv4 or IPv6 address.
    void Connect(const std::string& ip, int port);
    // Stops the connection: the receive loop ends and the socket closes. Any thread.
    void Close();
    // Close, drop the queued events, the pending header, the stamp and the stamp filter.
    void Clear();
    void Init() { Clear(); }

    // Sends a body (none: the empty map) with the next stamp, which it returns. Main thread.
    int SendBytes(int cmd, std::optional<std::vector<uint8_t>> bytes);
    int Send(int cmd, std::optional<std::vector<uint8_t>> bytes) {
        return SendBytes(cmd, std::move(bytes));
    }
    // Sends the UTF-8 bytes of a text.
    int SendString(int cmd, const std::string& json);

    // Resets the reconnect state and reconnects now.
    void forceReconnect(const std::string& msg);

    void SetReconnectedNum(int num);
    int GetReconnectedNum();
    bool GetReconnecting() const { return _reconnecting.load(); }
    void SetReconnecting(bool value) { _reconnecting = value; }
    bool GetConnecting() const { return _connecting.load(); }
    void SetConnecting(bool value) { _connecting = value; }
    bool GetIsConnectSuccess() const { return _isConnectSuccess.load(); }
    void SetIsConnectSuccess(bool value) { _isConnectSuccess = value; }
    bool isConnected() const { return _isConnectSuccess.load(); }
    int netDelay() const { return _netDelay.load(); }
    void OnPause() { _isPause = true; }
    void OnResume() { _isPause = false; }
    // The last sign of life is now.
    void SynLastHeartBeatTime();

    // Queues a data event (receive thread) or a status event (any thread).
    void EnqueueEvent(int cmd, int stamp, Body body);
    void EnqueueEvent(std::shared_ptr<Tovi::Events::Event> evt);
    // Delivers the queued events in order (main thread, once per frame by the drain timer). A
    // heartbeat reply refreshes the heartbeat time and ends the drain for this frame.
    void HandleEvent();

    void AddDataPacketListener(int cmd, const OnEventHandler& handler);
    void RemoveDataPacketListener(int cmd, const OnEventHandler& handler);

    // The complete frame for a body (null: the empty map, scrambled in a work copy) and stamp.
    // Scrambles *bs in place.
    static std::vector<uint8_t> TransBytes(int cmd, std::vector<uint8_t>* bs, int res);
    static std::array<uint8_t, 4> intC2S(int val);

    // The address service used by every connection (none: the given address, IPv6 when it is
    // an IPv6 literal, else IPv4).
    static void SetAddressService(AddressService service);

    // Diagnostics and tests.
    int Stamp() const { return _stamp.load(); }
    std::size_t QueuedEventCount();
    bool ReceiveLoopRunning() const { return _receiveRunning.load() > 0; }
    int ReceiveLoopsRunning() const { return _receiveRunning.load(); }
    bool HasHeartbeatThread();
    const std::string& className() const { return _className; }

    DataInCallBack dataInCallBack;
    NetStatuCallBack netStatuCallBack;
    std::string envMsgSuc, envMsgRecSuc, envMsgFail, envMsgTimeOut, envMsgDisCon, envMsgSendFail;
    // While true the heartbeat time-out is not tested.
    std::atomic<bool> dotCutNet{false};
    // NetClock time of the last sign of life (0: none yet).
    std::atomic<int64_t> lastHeartBeatTime{0};

protected:
    struct DeferInitEvent {};
    // For subclasses, which run their own InitEvent in their constructor.
    explicit TcpGameClient(DeferInitEvent);

    void ReConnect(const std::string& msg);

    std::string _className;

private:
    friend class TcpBuffer;
    friend struct TcpGameClientTestAccess;
    struct CoolDown;
    enum class ClearKind { Full, KeepQueue };

    void Construct();
    void Clear(ClearKind kind);
    void Connecting();
    void ConnectAttempt(uint64_t gen, int fd, std::shared_ptr<NetClock> clock);
    void ConnectedCallback(uint64_t gen, bool success, const std::string& error);
    void ReceiveLoop(uint64_t gen, std::shared_ptr<NetClock> clock);
    void HeartbeatLoop(uint64_t gen, std::shared_ptr<NetClock> clock);
    void StartHeartbeat();
    void StopHeartbeat();
    void CheckBeat();
    // Ends a running cool-down: reconnects are allowed again.
    void EndCoolDown();
    void Sending(const std::vector<uint8_t>& bytes, bool mainThread);
    void StopwatchStart();
    void ReapThreads();
    std::string Address() const;

    std::vector<uint8_t> _headPackCopy;

    mutable std::mutex _addrMutex;
    std::string _ip;
    std::atomic<int> _port{0};
    std::string _newIp;

    std::atomic<int> _sockFd{-1};
    std::mutex _lockSocket;

    // Threads of this connection; handles are taken out under the lock and joined outside it.
    std::mutex _threadsMutex;
    std::thread _receiveThread;
    std::thread _connectThread;
    std::vector<std::thread> _retired;
    std::shared_ptr<Core::Threader::Thread> check_thread;
    std::vector<std::shared_ptr<Core::Threader::Thread>> _oldHeartbeats;
    std::atomic<uint64_t> _recvGen{0};
    std::atomic<uint64_t> _connectGen{0};
    std::atomic<uint64_t> _heartbeatGen{0};
    std::atomic<int> _receiveRunning{0};

    std::atomic<bool> _isConnectSuccess{false};
    std::atomic<bool> _connecting{false};
    std::atomic<bool> _reconnecting{false};
    std::atomic<int> _reconnectedNum{0};
    std::atomic<bool> _isPause{false};
    std::atomic<bool> runing{true};
    std::mutex _policyMutex;

    // The receive side: buffer and stamp filter, used by one receive pass at a time.
    std::mutex _receiveMutex;
    std::atomic<int> _stamp{1};
    std::map<int, int> msgList;
    TcpBuffer _dataInBuffer{this};

    std::mutex _queueMutex;
    std::deque<std::shared_ptr<Tovi::Events::Event>> _eventQueues;
    std::unique_ptr<Tovi::Utils::Timer> _HandleMsgTimer;

    std::atomic<int64_t> _swStart{-1};
    std::atomic<int> _netDelay{0};

    std::shared_ptr<CoolDown> _coolDown;
    std::atomic<bool> _coolDownActive{false};
    Core::Threader::Job st;
    bool _finalized = false;
};

}  // namespace Tovi::Net
