#!/usr/bin/python3
"""A local SMTP server for the tests (aiosmtpd) on 127.0.0.1, any free port.

Prints "READY <port>" once it listens and ends when its standard input closes. Every message
it accepts is written to DIR as NNNN.eml (the bytes received), NNNN.json (envelope, decoded
headers, text body, attachment names and SHA-256 digests) and NNNN/ (the attachments as the
mail carries them), the JSON last, so a reader that sees it sees the rest. With --digest only
the JSON is kept (for long runs)."""
import argparse
import asyncio
import email
import email.policy
import hashlib
import json
import os
import ssl
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, folder, refuse, digest):
        self.folder = folder
        self.digest = digest
        self.refuse = set(refuse)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refuse:
            return '550 5.1.1 <%s>: Recipient address rejected' % address
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        stem = os.path.join(self.folder, '%04d' % self.count)
        raw = envelope.original_content or envelope.content
        if not self.digest:
            with open(stem + '.eml', 'wb') as f:
                f.write(raw)
            os.makedirs(stem, exist_ok=True)
        message = email.message_from_bytes(raw, policy=email.policy.default)
        names, digests, body = [], [], ''
        for part in message.walk():
            if part.is_multipart():
                continue
            name = part.get_filename()
            if name:
                payload = part.get_payload(decode=True)
                if not self.digest:
                    with open(os.path.join(stem, os.path.basename(name)), 'wb') as f:
                        f.write(payload)
                names.append(name)
                digests.append(hashlib.sha256(payload).hexdigest())
            elif part.get_content_type() == 'text/plain' and not body:
                body = part.get_content()
        info = {
            'mail_from': envelope.mail_from,
            'rcpt_tos': envelope.rcpt_tos,
            'from': str(message['From']),
            'to': str(message['To']),
            'subject': str(message['Subject']),
            'tls': session.ssl is not None,
            'authenticated': bool(session.authenticated),
            'body': body,
            'attachments': names,
            'sha256': digests,
            'defects': [str(d) for d in message.defects],
        }
        with open(stem + '.json.tmp', 'w') as f:
            json.dump(info, f)
        os.rename(stem + '.json.tmp', stem + '.json')
        return '250 Message accepted for delivery'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--dir', required=True)
    ap.add_argument('--cert')
    ap.add_argument('--key')
    ap.add_argument('--user')
    ap.add_argument('--password')
    ap.add_argument('--refuse', action='append', default=[])
    ap.add_argument('--digest', action='store_true')
    a = ap.parse_args()

    context = None
    if a.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and
              auth_data.login == a.user.encode() and auth_data.password == a.password.encode())
        return AuthResult(success=ok, handled=False)

    handler = Handler(a.dir, a.refuse, a.digest)

    def factory():
        kwargs = dict(tls_context=context, require_starttls=False)
        if a.user:
            kwargs.update(authenticator=authenticator, auth_required=True,
                          auth_require_tls=context is not None)
        return SMTP(handler, **kwargs)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(factory, '127.0.0.1', 0))
    print('READY %d' % server.sockets[0].getsockname()[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    loop.run_forever()


if __name__ == '__main__':
    main()
