// The page's half of the bridge. It speaks Qt's web channel protocol itself, for the one object that the shell
// publishes: a general client would build a proxy of every member of it before the first call, and take each
// message through layers that the page's start then waits for.

const SIGNAL = 1;
const INIT = 3;
const IDLE = 4;
const INVOKE = 6;
const CONNECT = 7;
const RESPONSE = 10;
const OBJECT = "bridge";

const listeners = [];
const pendingCalls = new Map();
let callCount = 0;

function settle(call, succeeded, json) {
    pendingCalls.get(call)?.[succeeded ? "resolve" : "reject"](JSON.parse(json));
    pendingCalls.delete(call);
}

function deliver(channel, json) {
    for (const listener of listeners) {
        if (listener.channel === channel) listener.handler(JSON.parse(json));
    }
}

// The native side answers whichever page is loaded by then, so a page that loaded again can get the answers to
// its predecessor's requests, whose numbers it uses too. Each load tags its own, and drops all others.
const load = `${performance.timeOrigin}:${Math.random()}/`;
const send = (message) => qt.webChannelTransport.send(JSON.stringify(message));

// The signals' handlers by index, once the channel has told the indexes.
let handlers = null;
let connect;
const connected = new Promise((resolve) => (connect = resolve));

qt.webChannelTransport.onmessage = ({ data }) => {
    const message = typeof data === "string" ? JSON.parse(data) : data;
    if (message.type === SIGNAL && message.object === OBJECT) {
        handlers?.get(message.signal)?.(...message.args);
    } else if (message.type === RESPONSE && message.id === `${load}init`) {
        const indexOf = (name) => message.data[OBJECT].signals.find(([signal]) => signal === name)[1];
        handlers = new Map([
            [indexOf("replied"), settle],
            [indexOf("published"), deliver],
        ]);
        for (const signal of handlers.keys()) send({ type: CONNECT, object: OBJECT, signal });
        send({ type: IDLE });
        connect();
    }
    // Other responses are those to calls, whose answers come by the signal "replied".
};
send({ type: INIT, id: `${load}init` });

async function invoke(name, args = {}) {
    const json = JSON.stringify(args);
    // Once connected, a call goes out at once, not after the task that made it: the page's first questions would
    // otherwise wait for all of its start-up script.
    if (!handlers) await connected;
    // Unique across loads, since a page may still get the answers to its predecessor's calls.
    const call = `${performance.timeOrigin}/${++callCount}`;
    return new Promise((resolve, reject) => {
        pendingCalls.set(call, { resolve, reject });
        send({
            type: INVOKE,
            object: OBJECT,
            method: "invoke",
            args: [call, name, json],
            id: `${load}${call}`,
        });
    });
}

function listen(channel, handler) {
    listeners.push({ channel, handler });
}

Object.defineProperty(window, "quilmShell", { value: Object.freeze({ invoke, listen }) });

document.addEventListener("mousedown", (event) => {
    if (event.button === 0 && event.target.hasAttribute?.("data-drag-region")) {
        event.preventDefault();
        invoke("window:start_dragging");
    }
});
