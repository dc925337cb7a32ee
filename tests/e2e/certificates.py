"""Certificates of the tests' own, made with the openssl command line, and the ways a child process is made
to trust them.

`Certificates(directory)` makes a test root CA and, for 127.0.0.1, one server certificate that the root
signs and one for each way a certificate is refused: self-signed, signed by a CA nobody trusts, expired,
not yet valid, and issued for another name.

The client takes no TLS setting of its own: it trusts OpenSSL's default store, the files SSL_CERT_FILE and
SSL_CERT_DIR name when they are set, else the system's bundle and hashed directory (/etc/ssl/certs).
`trusting(scratch, cert, path)` returns how to run a child that trusts the given certificate through one
trust path, and through that one alone: a command prefix (a private mount namespace where /etc/ssl/certs is
a directory of ours) and variables to set. The paths:
- "directory": the certificate and its hash link, beside the system's bundle without it;
- "bundle": the system's bundle with the certificate appended, and no hash link at all;
- "appended": the system's store as it is, hash links and all, with the certificate appended to its
  bundle alone (as a container image adds a CA without rehashing);
- "SSL_CERT_FILE": the system's store as it is, and a file holding the certificate named by SSL_CERT_FILE;
- "SSL_CERT_DIR": the system's store as it is, and a directory holding the certificate and its hash link
  named by SSL_CERT_DIR;
- "system": the system's store as it is, with the certificate added to both its directory and its bundle
  (for what does not test the choice among them: the benchmarks, redirects);
- "none": the system's store as it is.
"""

import os
import shutil
import subprocess
from collections import namedtuple
from pathlib import Path

SYSTEM_CERTS = Path("/etc/ssl/certs")
BUNDLE_NAME = "ca-certificates.crt"
STORES = ("directory", "bundle", "appended", "system")
VARIABLES = ("SSL_CERT_FILE", "SSL_CERT_DIR")
TRUST_PATHS = STORES + VARIABLES + ("none",)
Trust = namedtuple("Trust", "prefix env")
REFUSED = ("self-signed", "unknown-ca", "expired", "not-yet-valid", "wrong-name")
KEY = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
LOCAL_NAMES = "subjectAltName=IP:127.0.0.1,DNS:localhost"
# For each server certificate: the CA that signs it (None: itself), its names, and its validity.
SERVER_CERTIFICATES = {
    "trusted": ("root", LOCAL_NAMES, None),
    "self-signed": (None, LOCAL_NAMES, None),
    "unknown-ca": ("stranger", LOCAL_NAMES, None),
    "expired": ("root", LOCAL_NAMES, ("20200101000000Z", "20210101000000Z")),
    "not-yet-valid": ("root", LOCAL_NAMES, ("20900101000000Z", "20910101000000Z")),
    "wrong-name": ("root", "subjectAltName=DNS:elsewhere.invalid", None),
}
CA_CONFIG = """[ca]
default_ca = test_ca
[test_ca]
database = {dir}/index.txt
new_certs_dir = {dir}
serial = {dir}/serial
default_md = sha256
default_days = 30
policy = any_name
copy_extensions = copy
unique_subject = no
[any_name]
commonName = supplied
"""


def openssl(*arguments):
    out = subprocess.run(["openssl", *arguments], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"openssl {arguments[0]} failed: {out.stderr.strip()}")
    return out.stdout


class Certificates:
    """The CAs and server certificates, as PEM files in `directory`; `server(name)` is (cert, key)."""

    def __init__(self, directory, make=True):
        """Makes them in `directory`, or with make=False names those made there before."""
        self.directory = Path(directory)
        self.root = self.directory / "root.pem"
        if not make:
            return
        self.directory.mkdir(parents=True, exist_ok=True)
        self._make_ca("root", "qcli test root")
        self._make_ca("stranger", "qcli test stranger")
        for name, (issuer, names, validity) in SERVER_CERTIFICATES.items():
            self._make_server(name, issuer, names, validity)

    def server(self, name):
        return self.directory / f"{name}.pem", self.directory / f"{name}.key"

    def _make_ca(self, name, subject):
        cert, key = self.directory / f"{name}.pem", self.directory / f"{name}.key"
        openssl("req", "-x509", *KEY, "-subj", f"/CN={subject}", "-days", "30", "-keyout", str(key),
                "-out", str(cert), "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        ca_dir = self.directory / f"{name}.ca"
        ca_dir.mkdir()
        (ca_dir / "index.txt").write_text("")
        (ca_dir / "serial").write_text("1000\n")
        (ca_dir / "ca.cnf").write_text(CA_CONFIG.format(dir=ca_dir))

    def _make_server(self, name, issuer, names, validity):
        cert, key = self.server(name)
        subject = "/CN=127.0.0.1" if "127.0.0.1" in names else "/CN=elsewhere.invalid"
        if issuer is None:
            openssl("req", "-x509", *KEY, "-subj", subject, "-addext", names, "-days", "30",
                    "-keyout", str(key), "-out", str(cert))
            return
        request = self.directory / f"{name}.csr"
        openssl("req", "-new", *KEY, "-subj", subject, "-addext", names, "-keyout", str(key),
                "-out", str(request))
        ca_dir = self.directory / f"{issuer}.ca"
        dates = ["-startdate", validity[0], "-enddate", validity[1]] if validity else []
        openssl("ca", "-batch", "-notext", "-config", str(ca_dir / "ca.cnf"),
                "-cert", str(self.directory / f"{issuer}.pem"), "-keyfile", str(self.directory / f"{issuer}.key"),
                "-in", str(request), "-out", str(cert), *dates)


def subject_hash(cert):
    return openssl("x509", "-hash", "-noout", "-in", str(cert)).strip()


def add_hash_link(store, cert):
    """`cert` in the directory under the next free name of its subject hash, as c_rehash names it."""
    shutil.copy(cert, store / "qcli-test-ca.pem")
    digest = subject_hash(cert)
    index = next(i for i in range(100) if not (store / f"{digest}.{i}").exists())
    os.symlink("qcli-test-ca.pem", store / f"{digest}.{index}")


def trust_store(scratch, cert, path):
    """A directory to stand for /etc/ssl/certs that trusts `cert` through `path`, one of STORES (see above)."""
    if path not in STORES:
        raise ValueError(f"no trust store {path!r}")
    store = Path(scratch) / f"trust-{path}"
    system_bundle = (SYSTEM_CERTS / BUNDLE_NAME).read_bytes()
    with_cert = system_bundle + b"\n" + Path(cert).read_bytes()
    if path in ("system", "appended"):
        shutil.copytree(SYSTEM_CERTS, store, symlinks=True)
    else:
        store.mkdir(parents=True)
    if path in ("directory", "system"):
        add_hash_link(store, cert)
    (store / BUNDLE_NAME).write_bytes(system_bundle if path == "directory" else with_cert)
    return store


def trust_variable(scratch, cert, name):
    """{name: what it names}, a file or directory that holds `cert` (for a name of VARIABLES)."""
    target = Path(scratch) / f"trust-{name}-{Path(cert).stem}"
    if name == "SSL_CERT_FILE":
        shutil.copy(cert, target)
    elif name == "SSL_CERT_DIR":
        target.mkdir(parents=True)
        add_hash_link(target, cert)
    else:
        raise ValueError(f"no trust variable {name!r}")
    return {name: str(target)}


def can_trust():
    """Whether this machine lets a child trust a test certificate: root, unshare, and a system bundle."""
    return shutil.which("unshare") is not None and os.geteuid() == 0 and (SYSTEM_CERTS / BUNDLE_NAME).exists()


def trusting_prefix(scratch, cert, path):
    """The command prefix that runs a child trusting `cert` through a store (a private mount namespace)."""
    store = trust_store(scratch, cert, path)
    script = 'mount --bind "$0" "$1" && shift && exec "$@"'
    return ["unshare", "-m", "--", "sh", "-c", script, str(store), str(SYSTEM_CERTS)]


def trusting(scratch, cert, path):
    """How to run a child that trusts `cert` through `path`, one of TRUST_PATHS: Trust(prefix, env)."""
    if path in STORES:
        return Trust(trusting_prefix(scratch, cert, path), {})
    if path in VARIABLES:
        return Trust([], trust_variable(scratch, cert, path))
    if path == "none":
        return Trust([], {})
    raise ValueError(f"no trust path {path!r}")
