"""Announces a phone through python-zeroconf: ADDRESS PORT ADVERT_HEX. Runs until its input ends."""

import sys

from zeroconf import ServiceInfo, Zeroconf

address, port, advert = sys.argv[1:]
responder = Zeroconf(interfaces=[address])
responder.register_service(
    ServiceInfo(
        "_quilm._tcp.local.",
        "Zoë's phone._quilm._tcp.local.",
        server="Android-7.local.",
        parsed_addresses=[address],
        port=int(port),
        properties={"t": advert, "p": "1"},
    )
)
print("announced", flush=True)
sys.stdin.read()
