/*
 * Runs one TCP connection to a game server: it connects, sends framed messages and heartbeats,
 * receives on its own thread, and reconnects after faults until a retry limit starts a cool-down.
 * Connecting starts an attempt thread, and its completion in ConnectedCallback starts the
 * heartbeat and receive loops. Received frames and status changes go into one queue, which
 * HandleEvent drains from the timer and passes to listeners and callbacks. Close bumps generation
 * counters, so a loop from an earlier connection sees that it is stale and ends. Faults meet in
 * ReConnect, where _reconnecting and _connecting let one recovery run at a time.
 */
#include "net/TcpGameClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include <msgpack.hpp>

#include "core/Engine.h"
#include "core/Logger.h"
#include "core/ObjectPool.h"

namespace Tovi::Net {

using Tovi::Events::Event;
using Tovi::Events::NetDataEvent;
using Tovi::Events::NetStatusEvent;

namespace {

std::string Bool(bool value) {
    return value ? "True" : "False";
}

// The mutex and the slot are allocated once and never destroyed, so a thread still connecting
// while static objects are torn down can use them.
std::mutex& AddressServiceMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
TcpGameClient::AddressService& AddressServiceSlot() {
    static auto* slot = new TcpGameClient::AddressService();
    return *slot;
}

// An empty MessagePack map is the single byte 0x80, so a frame with this body is 13 + 1 = 14 bytes
// long and its length field holds 1 + 9 = 10.
std::vector<uint8_t> EmptyMap() {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    packer.pack_map(0);
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

// Serves the delay stopwatch only. Heartbeat and cool-down times come from NetClock, so values
// from the two clocks must not be compared.
int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Drain timers whose connection went away during their own drain; dropped at the next drain.
std::vector<std::unique_ptr<Tovi::Utils::Timer>>& TimerGraveyard() {
    static auto* graveyard = new std::vector<std::unique_ptr<Tovi::Utils::Timer>>();
    return *graveyard;
}
// The client whose HandleEvent is running on this thread, or null. Finalize reads it to learn
// whether it was called from inside that client's own drain.
thread_local const TcpGameClient* t_draining = nullptr;

// A thread that joins itself gets a std::system_error, so a handle to the calling thread is moved
// to `retired` for another thread to join later. An empty handle is skipped.
void JoinUnlessSelf(std::thread& thread, std::vector<std::thread>& retired) {
    if (!thread.joinable()) return;
    if (thread.get_id() == std::this_thread::get_id()) {
        retired.push_back(std::move(thread));
    } else {
        thread.join();
    }
}

}  // namespace

// The cool-down job's view of its connection; the connection forgets itself here on teardown.
struct TcpGameClient::CoolDown {
    // Guards `owner`. The job holds it while it calls into the client, so Finalize cannot clear
    // the pointer in the middle of that call.
    std::mutex mutex;
    TcpGameClient* owner = nullptr;
    std::atomic<bool> cancelled{false};
    // End of the cool-down in NetClock milliseconds. ReConnect sets it before it starts the job.
    std::atomic<int64_t> until{0};
};

// The shared body for messages without one. PackFrame scrambles its input in place, so callers
// must pass it a copy, as TransBytes does.
const std::vector<uint8_t>& TcpGameClient::defaultPack() {
    static const auto* pack = new std::vector<uint8_t>(EmptyMap());
    return *pack;
}

int TcpGameClient::defaultPackLen() {
    return static_cast<int>(defaultPack().size());
}

TcpGameClient::TcpGameClient() : TcpGameClient(DeferInitEvent{}) {
    InitEvent();
}

// Leaves out InitEvent, so whoever uses this constructor has to call it before connecting; the
// status events take their types from the fields it fills.
TcpGameClient::TcpGameClient(DeferInitEvent) {
    Construct();
}

void TcpGameClient::Construct() {
    _stamp = 1;
    runing = true;
    _HandleMsgTimer = std::make_unique<Tovi::Utils::Timer>(0.0f, 0);
    _HandleMsgTimer->timerHandler = [this](float) { HandleEvent(); };
    // The heartbeat frame is built once with stamp 0 and sent unchanged at each beat, so
    // heartbeats use up no stamps.
    _headPackCopy = TransBytes(HEARTBEAT_CMD, nullptr, 0);
    _coolDown = std::make_shared<CoolDown>();
    _coolDown->owner = this;
    // The job captures the shared CoolDown and not `this`, so it may still be sleeping when the
    // client is gone; it then finds `owner` null and does nothing.
    st = Core::Threader::MakeJob([cd = _coolDown] {
        auto clock = NetClock::Current();
        // A restart that stops the worker cuts the wait short; the cool-down then ends at the
        // first reconnect trigger after its time (ReConnect).
        const bool timeUp = clock->SleepUntil(cd->until.load(), [&cd] {
            return cd->cancelled.load() || Core::Threader::IsStopRequested();
        });
        std::lock_guard lock(cd->mutex);
        if (!timeUp || cd->cancelled.load() || !cd->owner) return;
        cd->owner->EndCoolDown();
    });
}

TcpGameClient::~TcpGameClient() {
    Finalize();
}

TcpGameClient* TcpGameClient::GetIns() {
    // Lives as long as the application: never destroyed, so no thread outlives it.
    static TcpGameClient* ins = new TcpGameClient();
    return ins;
}

void TcpGameClient::InitEvent() {
    Logger::Log("TcpGameClient:InitEvent()");
    _className = "TcpGameClient";
    envMsgSuc = NetStatusEvent::EVENT_CONNECTION_SUCCEED;
    envMsgRecSuc = NetStatusEvent::EVENT_RECONNECTION_SUCCEED;
    envMsgFail = NetStatusEvent::EVENT_CONNECTION_FAIL;
    envMsgTimeOut = NetStatusEvent::EVENT_CONNECTION_TIMEOUT;
    envMsgDisCon = NetStatusEvent::EVENT_DISCONNECT;
    envMsgSendFail = NetStatusEvent::EVENT_SEND_FAIL;
}

// Ends the connection for good; a second call returns at once. `runing` goes false first, since
// Connecting, ReConnect and ConnectedCallback check it, and the cool-down job is cut off before
// any thread is waited for.
void TcpGameClient::Finalize() {
    if (_finalized) return;
    _finalized = true;
    // From here on nothing reconnects or starts a thread.
    runing = false;
    {
        std::lock_guard lock(_coolDown->mutex);
        _coolDown->owner = nullptr;
        _coolDown->cancelled = true;
    }
    Clear();
    StopHeartbeat();
    // The handles are swapped out under the lock and removed after it is released, so a thread
    // that needs _threadsMutex on its way out is not blocked by the one removing it.
    std::vector<std::shared_ptr<Core::Threader::Thread>> old;
    {
        std::lock_guard lock(_threadsMutex);
        old.swap(_oldHeartbeats);
    }
    for (auto& thread : old) Core::Threader::Remove(thread);
    // A connect that completed meanwhile may have started threads of its own.
    Clear();
    StopHeartbeat();
    {
        std::lock_guard lock(_threadsMutex);
        old.swap(_oldHeartbeats);
    }
    for (auto& thread : old) Core::Threader::Remove(thread);
    ReapThreads();
    if (_HandleMsgTimer) {
        _HandleMsgTimer->isValid = false;
        // When a callback ends the client during its own drain, the timer's handler is still on
        // the stack. Destroying the timer here would destroy the function being run, so it is
        // parked instead.
        if (t_draining == this) {
            TimerGraveyard().push_back(std::move(_HandleMsgTimer));
        } else {
            _HandleMsgTimer.reset();
        }
    }
    _swStart = -1;
}

// --- connecting ---------------------------------------------------------------------------

void TcpGameClient::Connect(const std::string& ip, int port) {
    // The old connection is torn down before the new address is stored. A full Clear also drops
    // queued events and resets the stamp, so nothing from the previous server is delivered after
    // this call.
    Clear();
    {
        std::lock_guard lock(_addrMutex);
        _ip = ip;
        _port = port;
    }
    Logger::Log("TcpGameClient:Connect() _ip:{0},_port:{1}", ip, port);
    Connecting();
}

// Gives the address Connecting last settled on, which can differ from the one passed to Connect
// when an address service replaced it.
std::string TcpGameClient::Address() const {
    std::lock_guard lock(_addrMutex);
    return _newIp;
}

void TcpGameClient::SetAddressService(AddressService service) {
    std::lock_guard lock(AddressServiceMutex());
    AddressServiceSlot() = std::move(service);
}

// Resolves the address, opens a non-blocking socket and leaves the waiting to an attempt thread.
// Errors thrown on the way are handled in the catch block, which calls ReConnect again from inside
// this call, so retries can nest up to the limit.
void TcpGameClient::Connecting() {
    if (!runing.load()) return;
    std::string ip;
    int port = 0;
    {
        std::lock_guard lock(_addrMutex);
        ip = _ip;
        port = _port;
    }
    Logger::Log("TcpGameClient:Connecting() _ip:{0},_port:{1}", ip, port);
    ResolvedAddress resolved;
    {
        // The service is copied under the lock and called outside it, so a slow lookup does not
        // block SetAddressService, and a service may itself call SetAddressService.
        AddressService service;
        {
            std::lock_guard lock(AddressServiceMutex());
            service = AddressServiceSlot();
        }
        if (service) {
            resolved = service(ip, std::to_string(port));
        } else {
            in6_addr probe{};
            resolved.ipv6 = inet_pton(AF_INET6, ip.c_str(), &probe) == 1;
        }
    }
    const std::string newIp = resolved.ip.empty() ? ip : resolved.ip;
    {
        std::lock_guard lock(_addrMutex);
        _newIp = newIp;
    }
    Logger::Log("TcpGameClient:AsynConnectHandler() _newIp:{0},_port:{1},useTcpClinet:{2},_ip:{3}",
                newIp, port, Bool(false), ip);
    int fd = -1;
    try {
        fd = ::socket(resolved.ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
        int size = TcpBuffer::MAX_RECEIVE;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Zero switches CheckBeat off until ConnectedCallback sets a real time; otherwise the time
        // left from the previous connection could count as a time-out.
        lastHeartBeatTime = 0;

        sockaddr_storage address{};
        socklen_t length = 0;
        if (resolved.ipv6) {
            auto* a6 = reinterpret_cast<sockaddr_in6*>(&address);
            a6->sin6_family = AF_INET6;
            a6->sin6_port = htons(static_cast<uint16_t>(port));
            // inet_pton accepts numeric addresses only. A host name ends in the exception unless
            // the address service has turned it into a number.
            if (inet_pton(AF_INET6, newIp.c_str(), &a6->sin6_addr) != 1)
                throw std::invalid_argument("An invalid IP address was specified.");
            length = sizeof(sockaddr_in6);
        } else {
            auto* a4 = reinterpret_cast<sockaddr_in*>(&address);
            a4->sin_family = AF_INET;
            a4->sin_port = htons(static_cast<uint16_t>(port));
            if (inet_pton(AF_INET, newIp.c_str(), &a4->sin_addr) != 1)
                throw std::invalid_argument("An invalid IP address was specified.");
            length = sizeof(sockaddr_in);
        }
        // The cast to 16 bits above would turn port 70000 into 4464, so the range is checked here
        // before the address is used.
        if (port < 0 || port > 65535)
            throw std::invalid_argument(
                "Specified argument was out of the range of valid values. (Parameter 'port')");
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // The attempt is under way before it can complete, so its completion's flags win.
        _connecting = true;
        // The new generation makes an earlier attempt stale. The value is handed to the attempt so
        // that its completion can be matched to this call.
        const uint64_t gen = ++_connectGen;
        _sockFd = fd;
        // A non-blocking connect normally returns -1 with EINPROGRESS. A result of 0 takes the
        // same path, because poll then reports the socket writable at once.
        const int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
        if (rc != 0 && errno != EINPROGRESS) {
            // Reported by the completion, as an attempt that failed.
            const std::string error = std::strerror(errno);
            ConnectedCallback(gen, false, error);
        } else {
            auto clock = NetClock::Current();
            clock->EnterThread();
            std::thread attempt([this, gen, fd, clock] { ConnectAttempt(gen, fd, clock); });
            // Assigning over a joinable std::thread terminates the process, so the old handle is
            // moved out first and kept in _retired until ReapThreads joins it.
            std::thread previous;
            {
                std::lock_guard lock(_threadsMutex);
                previous = std::move(_connectThread);
                _connectThread = std::move(attempt);
            }
            if (previous.joinable()) {
                std::lock_guard lock(_threadsMutex);
                _retired.push_back(std::move(previous));
            }
        }
        StopwatchStart();
    } catch (const std::exception& e) {
        const int taken = _sockFd.exchange(-1);
        if (taken >= 0) {
            fd = taken;
        }
        if (fd >= 0) {
            const int rc = ::shutdown(fd, SHUT_RDWR);
            Logger::Log("TcpGameClient:AsynConnectHandler() Disconnect:{0}", rc);
            std::lock_guard lock(_lockSocket);
            ::close(fd);
        }
        // Both flags are cleared before ReConnect, which returns without doing anything while
        // either one is set.
        _reconnecting = false;
        _connecting = false;
        ReConnect(e.what());
        Logger::Log("TcpGameClient:AsynConnectHandler() 连接异常");
    }
}

void TcpGameClient::ConnectAttempt(uint64_t gen, int fd, std::shared_ptr<NetClock> clock) {
    NetClock::ThreadScope scope(clock);
    // The connect itself has no time-out; the attempt ends when it completes or when Close
    // abandons it.
    while (_connectGen.load() == gen) {
        pollfd p{fd, POLLOUT, 0};
        // The wait is cut into slices of 20 ms, so an attempt abandoned by Close notices the new
        // generation within about that time and Close's join stays short.
        const int rc = ::poll(&p, 1, 20);
        if (rc < 0 && errno == EINTR) continue;
        if (rc == 0) continue;
        if (_connectGen.load() != gen) return;
        // A writable socket only means that the connect has finished. SO_ERROR holds the outcome:
        // 0 for connected, or a code such as ECONNREFUSED.
        int error = 0;
        socklen_t length = sizeof error;
        if (rc < 0) {
            error = errno;
        } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            error = errno;
        }
        ConnectedCallback(gen, error == 0, error == 0 ? "Success" : std::strerror(error));
        return;
    }
}

void TcpGameClient::ConnectedCallback(uint64_t gen, bool success, const std::string& error) {
    // An attempt that Close abandoned reports nothing.
    if (_connectGen.load() != gen || !runing.load()) return;
    try {
        // Set before the threads start, because the receive loop treats a false value as stale and
        // would end on its first check.
        _isConnectSuccess = success;
        Logger::Log(
            "TcpGameClient:ConnectedCallback() e.SocketError:{0}, "
            "_isConnectSuccess:{1},_className:{2}",
            error, Bool(success), _className);
        _connecting = false;
        SynLastHeartBeatTime();
        if (!success) {
            // A failed attempt only reports a time-out and frees the flag; it does not retry by
            // itself. The next trigger, such as a SendBytes call while offline, starts the next
            // try, and _reconnectedNum keeps its count until then.
            _reconnecting = false;
            EnqueueEvent(
                std::make_shared<NetStatusEvent>(std::move(NetStatusEvent().Init(envMsgTimeOut))));
            return;
        }
        const int fd = _sockFd.load();
        // Sending needs a blocking socket: on a non-blocking one a full send buffer would return
        // EAGAIN, which its loop takes for a broken connection.
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        StartHeartbeat();
        {
            auto clock = NetClock::Current();
            const uint64_t recvGen = ++_recvGen;
            clock->EnterThread();
            ++_receiveRunning;
            std::thread receive([this, recvGen, clock] { ReceiveLoop(recvGen, clock); });
            std::lock_guard lock(_threadsMutex);
            if (_receiveThread.joinable()) _retired.push_back(std::move(_receiveThread));
            _receiveThread = std::move(receive);
        }
        Logger::Log("TcpGameClient:ConnectedCallback() _reconnecting:{0}, _curSocket.Connected:{1}",
                    Bool(_reconnecting.load()), Bool(_sockFd.load() >= 0));
        auto status = std::make_shared<NetStatusEvent>();
        // _reconnecting chooses between the "reconnected" and "connected" event, so it must be
        // read here before it is cleared below.
        status->Init(_reconnecting.load() ? envMsgRecSuc : envMsgSuc);
        EnqueueEvent(status);
        SetReconnectedNum(0);
        _reconnecting = false;
    } catch (const std::exception& e) {
        Logger::Log(e.what());
        _isConnectSuccess = false;
        _connecting = false;
    }
}

// --- threads ------------------------------------------------------------------------------

void TcpGameClient::ReceiveLoop(uint64_t gen, std::shared_ptr<NetClock> clock) {
    NetClock::ThreadScope scope(clock);
    const auto stale = [this, gen] { return _recvGen.load() != gen || !_isConnectSuccess.load(); };
    while (!stale()) {
        SynLastHeartBeatTime();
        std::string error;
        TcpBuffer::Pass pass = TcpBuffer::Pass::Done;
        {
            std::lock_guard lock(_receiveMutex);
            // Clear may have emptied the buffer while this loop waited for the mutex. Checking the
            // generation again under the lock keeps a stale loop from adding bytes to the new
            // connection's buffer.
            if (_recvGen.load() != gen) break;
            const int fd = _sockFd.load();
            if (fd >= 0 && _isConnectSuccess.load())
                pass = _dataInBuffer.TryGetSocketData(fd, &error);
        }
        if (pass != TcpBuffer::Pass::Done) {
            if (pass == TcpBuffer::Pass::InflateError || pass == TcpBuffer::Pass::BadLength) {
                Logger::LogError("TcpGameClient:Receive() " + error + ",className=" + _className);
            }
            // Only one loop reconnects; this one ends here, whatever the reconnect did.
            if (_recvGen.load() == gen) ReConnect(error);
            break;
        }
        if (!clock->SleepUntil(clock->NowMs() + RECEIVE_PAUSE, stale)) break;
    }
    --_receiveRunning;
}

// The generation is raised after StopHeartbeat, and the new loop carries that value, so at most
// one loop matches _heartbeatGen.
void TcpGameClient::StartHeartbeat() {
    StopHeartbeat();
    auto clock = NetClock::Current();
    const uint64_t gen = ++_heartbeatGen;
    clock->EnterThread();
    auto job = Core::Threader::MakeJob([this, gen, clock] { HeartbeatLoop(gen, clock); });
    auto thread = Core::Threader::RunFunc(job, true);
    std::lock_guard lock(_threadsMutex);
    check_thread = std::move(thread);
}

void TcpGameClient::StopHeartbeat() {
    // The old loop sees its generation change and ends on its own; it is joined once it has
    // ended, never while this thread might be the one it waits for.
    ++_heartbeatGen;
    NetClock::Current()->Interrupt();
    std::lock_guard lock(_threadsMutex);
    if (check_thread) _oldHeartbeats.push_back(std::move(check_thread));
    check_thread = nullptr;
}

void TcpGameClient::HeartbeatLoop(uint64_t gen, std::shared_ptr<NetClock> clock) {
    NetClock::ThreadScope scope(clock);
    const auto stop = [this, gen] {
        return !runing.load() || _heartbeatGen.load() != gen || Core::Threader::IsStopRequested();
    };
    while (!stop()) {
        if (_isConnectSuccess.load()) {
            // Passing false means a failed beat queues a send-fail event but starts no reconnect
            // from this thread; CheckBeat decides about that separately.
            Sending(_headPackCopy, false);
            CheckBeat();
        }
        if (!clock->SleepUntil(clock->NowMs() + mHeartbeatDelay.load(), stop)) break;
    }
}

// Reconnects when the time since the last SynLastHeartBeatTime reaches mHeartbeatTimeout: with a
// limit of 10000, a gap of 10000 ms triggers it and 9999 does not. It is skipped while paused,
// while dotCutNet is set, or when no time has been recorded.
void TcpGameClient::CheckBeat() {
    const int64_t last = lastHeartBeatTime.load();
    if (!_isConnectSuccess.load() || last <= 0 || dotCutNet.load() || _isPause.load()) return;
    const int64_t silence = NetClock::Current()->NowMs() - last;
    if (static_cast<float>(silence) >= static_cast<float>(mHeartbeatTimeout.load()))
        ReConnect("heart beat time out");
}

// Takes the handles out under the lock and joins them after releasing it, since a thread being
// joined may need _threadsMutex to finish. The calling thread's own handle stays for a later pass,
// and heartbeat threads are taken only once they have ended.
void TcpGameClient::ReapThreads() {
    std::vector<std::thread> retired;
    std::vector<std::shared_ptr<Core::Threader::Thread>> ended;
    {
        std::lock_guard lock(_threadsMutex);
        for (auto it = _retired.begin(); it != _retired.end();) {
            if (it->get_id() != std::this_thread::get_id()) {
                retired.push_back(std::move(*it));
                it = _retired.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = _oldHeartbeats.begin(); it != _oldHeartbeats.end();) {
            if (!(*it)->IsAlive()) {
                ended.push_back(*it);
                it = _oldHeartbeats.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& thread : retired) thread.join();
    for (auto& thread : ended) Core::Threader::Remove(thread);
}

bool TcpGameClient::HasHeartbeatThread() {
    std::lock_guard lock(_threadsMutex);
    return check_thread != nullptr;
}

// --- closing --------------------------------------------------------------------------------

void TcpGameClient::Close() {
    Logger::Log("TcpGameClient:Close() _socket={0},_isConnectSuccess={1}, _ip={2}, _port={3}",
                _sockFd.load(), Bool(_isConnectSuccess.load()), Address(), _port.load());
    // The flag and both generations change before the joins below, because the receive loop and
    // the attempt end only when they see them. Joining first could wait forever.
    _isConnectSuccess = false;
    _connecting = false;
    ++_recvGen;
    ++_connectGen;
    NetClock::Current()->Interrupt();
    std::thread receive;
    std::thread attempt;
    {
        std::lock_guard lock(_threadsMutex);
        receive = std::move(_receiveThread);
        attempt = std::move(_connectThread);
    }
    // A fault handled on the receive or attempt thread reaches Close on that same thread. Its
    // handle is then retired, and the thread ends after it returns from here.
    std::vector<std::thread> self;
    JoinUnlessSelf(receive, self);
    JoinUnlessSelf(attempt, self);
    if (!self.empty()) {
        std::lock_guard lock(_threadsMutex);
        for (auto& t : self) _retired.push_back(std::move(t));
    }
    // The exchange hands the descriptor to one caller only; a concurrent Close gets -1 and skips
    // the shutdown and close.
    const int fd = _sockFd.exchange(-1);
    if (fd >= 0) {
        // shutdown first ends a send blocked on this socket; the descriptor is closed under the
        // send lock, so no sender can write into a descriptor that was closed or reused.
        ::shutdown(fd, SHUT_RDWR);
        std::lock_guard lock(_lockSocket);
        ::close(fd);
    }
    ReapThreads();
}

void TcpGameClient::Clear() {
    Clear(ClearKind::Full);
}

void TcpGameClient::Clear(ClearKind kind) {
    Close();
    if (kind == ClearKind::Full) {
        // Declared before the lock guard, so it is destroyed after the guard: the dropped events
        // are freed once _queueMutex has been released.
        std::deque<std::shared_ptr<Event>> dropped;
        std::lock_guard lock(_queueMutex);
        dropped.swap(_eventQueues);
    }
    {
        std::lock_guard lock(_receiveMutex);
        _dataInBuffer.Clear();
        msgList.clear();
    }
    // SendBytes increments before use, so the first message after a Clear carries stamp 2.
    _stamp = 1;
}

// --- sending --------------------------------------------------------------------------------

std::vector<uint8_t> TcpGameClient::TransBytes(int cmd, std::vector<uint8_t>* bs, int res) {
    if (bs == nullptr) {
        std::vector<uint8_t> defaultPackCopy = defaultPack();
        return TcpBuffer::PackFrame(cmd, res, 0, defaultPackCopy);
    }
    return TcpBuffer::PackFrame(cmd, res, 0, *bs);
}

// Most significant byte first, as in the frame header: 0x01020304 gives {1, 2, 3, 4} and -1 gives
// four 0xFF bytes.
std::array<uint8_t, 4> TcpGameClient::intC2S(int val) {
    const auto u = static_cast<uint32_t>(val);
    return {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
}

// Returns the stamp the frame was built with, even if the send failed and the reconnect has reset
// _stamp. The addition is done unsigned, so the stamp wraps after INT_MAX instead of overflowing.
// A missing body becomes the empty map, while an empty vector is sent as a body of length 0.
int TcpGameClient::SendBytes(int cmd, std::optional<std::vector<uint8_t>> bytes) {
    const int stamp = static_cast<int>(static_cast<uint32_t>(_stamp.load()) + 1u);
    _stamp = stamp;
    const std::vector<uint8_t> frame = TransBytes(cmd, bytes ? &*bytes : nullptr, stamp);
    Sending(frame, true);
    return stamp;
}

int TcpGameClient::SendString(int cmd, const std::string& json) {
    return SendBytes(cmd, std::vector<uint8_t>(json.begin(), json.end()));
}

// Starts only from the idle value -1, so a running measurement keeps its first start: sends at 100
// and 130 followed by a frame at 180 give a delay of 80 ms.
void TcpGameClient::StopwatchStart() {
    int64_t idle = -1;
    _swStart.compare_exchange_strong(idle, SteadyMs());
}

void TcpGameClient::Sending(const std::vector<uint8_t>& bytes, bool mainThread) {
    if (_isConnectSuccess.load()) {
        StopwatchStart();
        int error = 0;
        {
            // Held for the whole frame, because the heartbeat thread sends too and a frame mixed
            // with another would break the receiver's framing.
            std::lock_guard lock(_lockSocket);
            const int fd = _sockFd.load();
            if (fd < 0) {
                error = EBADF;
            } else {
                std::size_t sent = 0;
                // send may accept only part of the frame, so the loop continues from `sent`.
                // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that
                // would end the process.
                while (sent < bytes.size()) {
                    const ssize_t n =
                        ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) {
                        error = n < 0 ? errno : EPIPE;
                        break;
                    }
                    sent += static_cast<std::size_t>(n);
                }
            }
        }
        if (error == 0) return;
        const std::string message = std::strerror(error);
        Logger::LogWarning("TcpGameClient:Sending() " + message + ",className=" + _className);
        // While a reconnect is running these flags belong to it, so a late failure on the old
        // socket leaves them alone.
        if (!_reconnecting.load()) {
            _isConnectSuccess = false;
            _connecting = false;
        }
        auto status = std::make_shared<NetStatusEvent>();
        status->Init(envMsgSendFail);
        // Queued before ReConnect, which clears with KeepQueue, so the failure event is still
        // delivered.
        EnqueueEvent(status);
        if (mainThread) ReConnect(message + _className + ":" + ":" + std::to_string(error));
        return;
    }
    // A message sent while offline is dropped, not stored; it only triggers a reconnect. The
    // caller has to send it again once connected.
    if (mainThread && !_connecting.load()) ReConnect("send offlined: _className:" + _className);
}

// --- reconnect ------------------------------------------------------------------------------

void TcpGameClient::ReConnect(const std::string& msg) {
    Logger::Log(
        "TcpGameClient:ReConnect(),ip={0},port={1},_reconnectedNum={2},_reconnecting={3},"
        "_connecting={4},msg={5},className={6}",
        Address(), _port.load(), _reconnectedNum.load(), Bool(_reconnecting.load()),
        Bool(_connecting.load()), msg, _className);
    if (!msg.empty()) Engine::AddContentToErrorLog(msg + "\n");
    if (!runing.load()) return;
    {
        // Testing and setting _reconnecting under one lock means that of two threads reporting a
        // fault together, one goes on and the other returns.
        std::lock_guard lock(_policyMutex);
        // A cool-down whose time is over ends here too, so that a restart that dropped the
        // cool-down job never holds reconnects off for good.
        if (_coolDownActive.load() && NetClock::Current()->NowMs() >= _coolDown->until.load()) {
            EndCoolDown();
        }
        if (_reconnecting.load() || _connecting.load()) return;
        _reconnecting = true;
    }
    // What was received before the fault still reaches the scripts.
    Clear(ClearKind::KeepQueue);
    // With mMaxReconnect at 3, counts 0, 1 and 2 each start a try and raise the count. The next
    // call finds 3, reports the failure and begins the cool-down.
    if (_reconnectedNum.load() < mMaxReconnect.load()) {
        SetReconnectedNum(_reconnectedNum.load() + 1);
        Connecting();
        return;
    }
    // _reconnecting stays true from here on, and that is what holds off other triggers during the
    // cool-down until EndCoolDown or forceReconnect clears it.
    SetReconnectedNum(0);
    auto status = std::make_shared<NetStatusEvent>();
    status->Init(envMsgFail);
    EnqueueEvent(status);
    // Set before _coolDownActive, since ReConnect compares the time as soon as the flag is true
    // and an old value would end the cool-down at once. At time 10000 with mConnectTimeout 5000 it
    // ends at 15000.
    _coolDown->until = NetClock::Current()->NowMs() + mConnectTimeout.load();
    _coolDownActive = true;
    Core::Threader::RunFunc(st);
}

void TcpGameClient::EndCoolDown() {
    // Both the job and ReConnect can end the cool-down. The exchange lets one of them through, so
    // a late job cannot clear the _reconnecting flag of a newer attempt.
    if (!_coolDownActive.exchange(false)) return;
    _reconnecting = false;
    SetReconnectedNum(0);
}

// Clears each condition that would make ReConnect return early, apart from `runing`, and gives the
// new round its full number of tries.
void TcpGameClient::forceReconnect(const std::string& msg) {
    Logger::Log("TcpGameClient.forceReconnect() msg:" + msg);
    _coolDownActive = false;
    _reconnecting = false;
    SetReconnectedNum(0);
    _connecting = false;
    ReConnect(msg);
}

void TcpGameClient::SetReconnectedNum(int num) {
    Logger::Log("TcpGameClient:SetReconnectedNum() num:{0}", num);
    _reconnectedNum = num;
}

int TcpGameClient::GetReconnectedNum() {
    Logger::Log("TcpGameClient:GetReconnectedNum() num:{0}", _reconnectedNum.load());
    return _reconnectedNum.load();
}

void TcpGameClient::SynLastHeartBeatTime() {
    lastHeartBeatTime = NetClock::Current()->NowMs();
}

// --- event queue ----------------------------------------------------------------------------

void TcpGameClient::EnqueueEvent(int cmd, int stamp, Body body) {
    // The first frame queued after a send stops the stopwatch. Frames that arrive with none
    // running read -1 and leave _netDelay as it was.
    const int64_t started = _swStart.exchange(-1);
    if (started >= 0) _netDelay = static_cast<int>(SteadyMs() - started);
    try {
        // The lock covers the pool as well as the queue: HandleEvent returns instances under the
        // same mutex, so the two do not use the pool at once.
        std::lock_guard lock(_queueMutex);
        auto evt = Core::ObjectPool::GetInstance<NetDataEvent>();
        evt->Init(cmd, stamp, std::move(body));
        _eventQueues.push_back(std::move(evt));
    } catch (const std::exception& e) {
        Logger::LogError(std::string("TcpGameClient:EnqueueEvent() Error : ") + e.what());
    }
}

void TcpGameClient::EnqueueEvent(std::shared_ptr<Event> evt) {
    if (!evt) return;
    std::lock_guard lock(_queueMutex);
    _eventQueues.push_back(std::move(evt));
}

std::size_t TcpGameClient::QueuedEventCount() {
    std::lock_guard lock(_queueMutex);
    return _eventQueues.size();
}

void TcpGameClient::HandleEvent() {
    // Cleared only when no drain is active on this thread, since a parked timer may belong to a
    // handler that is still running further up the stack.
    if (t_draining == nullptr) TimerGraveyard().clear();
    {
        std::lock_guard lock(_queueMutex);
        if (_eventQueues.empty()) return;
    }
    // A callback may drop the last owner of this connection; it goes away after the drain.
    std::shared_ptr<TcpGameClient> keep = weak_from_this().lock();
    // A callback may drain another client on the same thread. The previous value is kept and
    // restored at the end, so the outer drain is still recognised as active.
    const TcpGameClient* outer = t_draining;
    t_draining = this;
    for (;;) {
        // The lock is held only while one event is taken out, so handlers can send or queue events
        // without deadlock, and what they add is handled in this same drain.
        std::shared_ptr<Event> evt;
        {
            std::lock_guard lock(_queueMutex);
            if (_eventQueues.empty()) break;
            evt = std::move(_eventQueues.front());
            _eventQueues.pop_front();
        }
        DispatchEvent(evt.get());
        if (auto data = std::dynamic_pointer_cast<NetDataEvent>(evt)) {
            // A heartbeat reply goes to the listeners but not to dataInCallBack. It also ends this
            // drain, and the events behind it wait for the next timer call.
            if (data->cmd() == HEARTBEAT_CMD) {
                SynLastHeartBeatTime();
                break;
            }
            // The callback is copied first, so it can replace or clear dataInCallBack while it
            // runs.
            if (DataInCallBack callback = dataInCallBack) callback(data->cmd(), data->body_str);
            std::lock_guard lock(_queueMutex);
            // The event goes back to the pool after the listeners and the callback have run, so a
            // handler must take what it needs from it during the call.
            Core::ObjectPool::ReturnInstance<NetDataEvent>(std::move(data));
        } else if (NetStatuCallBack callback = netStatuCallBack) {
            callback(evt->type, "");
        }
        // A handler may have finalized this client, and the remaining events must not be
        // dispatched after that.
        if (_finalized) break;
    }
    t_draining = outer;
}

// The command number is turned into an event type by TypeOf; removal builds the same type, so it
// needs the same command and handler.
void TcpGameClient::AddDataPacketListener(int cmd, const OnEventHandler& handler) {
    AddEventListener(NetDataEvent::TypeOf(cmd), handler);
}

void TcpGameClient::RemoveDataPacketListener(int cmd, const OnEventHandler& handler) {
    RemoveEventListener(NetDataEvent::TypeOf(cmd), handler);
}

}  // namespace Tovi::Net
