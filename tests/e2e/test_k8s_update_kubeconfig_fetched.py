"""`k8s update-kubeconfig` given a hostile document by the cluster's control node: entries that would
have kubectl read the user's files or run a program, and aliases that expand a small document into
gigabytes, fetched or in the user's own file. The real kubectl, the recording ssh stand-in and real
files, as in test_k8s_update_kubeconfig.py."""

import base64
import os
import shutil

import pytest

from conftest import run_qcli
from test_k8s_update_kubeconfig import (FETCHING, OTHER, TARGET, Site, fixture, remote_kubeconfig,
                                        succeeded, view)

pytest_plugins = ["fake_service.pytest_plugin"]

pytestmark = pytest.mark.skipif(shutil.which("kubectl") is None,
                                reason="kubectl is not installed (scripts/install-deps adds it)")

EXEC = "apiVersion: client.authentication.k8s.io/v1beta1, command: touch, args: [{marker}]"


@pytest.fixture
def site(tmp_path, fake_service_factory):
    site = Site(tmp_path, fake_service_factory(fixture=fixture()))
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    site.config.chmod(0o600)
    return site


def document(cluster_key="insecure-skip-tls-verify: true", user_name="kubernetes-admin",
             user="token: secret-token"):
    """kubeadm's document with one key of the cluster's data and the user's credentials replaced."""
    return (remote_kubeconfig().replace("insecure-skip-tls-verify: true", cluster_key)
            .replace("name: kubernetes-admin\n  user:\n    token: secret-token",
                     f"name: {user_name}\n  user:\n    {user}"))


def refusal(kind, name, key):
    return (f"Remote kubeconfig {kind} '{name}' has the key '{key}', which names a local file or "
            "program; only inline data is accepted")


LOCAL_REFERENCES = [
    # A relative name, which kubectl resolved against the merge file's directory: TMPDIR, where
    # another user may plant one.
    pytest.param(dict(cluster_key="certificate-authority: ca.crt"),
                 refusal("cluster", "kubernetes", "certificate-authority"), id="certificate-authority"),
    pytest.param(dict(user="client-certificate: {secret}"),
                 refusal("user", "kubernetes-admin", "client-certificate"), id="client-certificate"),
    pytest.param(dict(user="client-key: {secret}"),
                 refusal("user", "kubernetes-admin", "client-key"), id="client-key"),
    pytest.param(dict(user="tokenFile: {secret}"),
                 refusal("user", "kubernetes-admin", "tokenFile"), id="tokenFile"),
    pytest.param(dict(user="exec: {{" + EXEC + "}}"),
                 refusal("user", "kubernetes-admin", "exec"), id="exec"),
    pytest.param(dict(user="auth-provider: {{name: oidc, config: {{idp-issuer-url: https://i.example}}}}"),
                 refusal("user", "kubernetes-admin", "auth-provider"), id="auth-provider"),
    # Forms in which kubectl reads the same key: a merge key, a !!binary key ("exec"), a tag.
    pytest.param(dict(user="!!merge <<: {{exec: {{" + EXEC + "}}}}"),
                 refusal("user", "kubernetes-admin", "exec"), id="merge-key"),
    pytest.param(dict(user="!!binary ZXhlYw==: {{" + EXEC + "}}"),
                 refusal("user", "kubernetes-admin", "exec"), id="binary-key"),
    pytest.param(dict(user="!x exec: {{" + EXEC + "}}", user_name='"admin\\e[2J"'),
                 refusal("user", "admin\\x1b[2J", "exec"), id="tagged-key-and-control-in-name"),
]


@pytest.mark.parametrize("parts, message", LOCAL_REFERENCES)
def test_a_fetched_entry_naming_a_local_file_or_program_is_refused(site, parts, message):
    """Refused before anything is written or run: the validation would run `exec`, and the merge
    would copy the files named into the kubeconfig."""
    marker = site.root / "marker"
    secret = site.root / "id_ed25519"
    secret.write_text("PRIVATE KEY\n")
    (site.tmp / "ca.crt").write_text("PLANTED CERTIFICATE\n")
    parts = {k: v.format(marker=marker, secret=secret) for k, v in parts.items()}
    site.plan = {TARGET: {"stdout": document(**parts)}}
    out = site.run("--yes")
    assert (out.stdout.decode(), out.exception, out.exception_args) == (FETCHING, "RuntimeError",
                                                                        [message])
    assert site.config.read_text() == OTHER
    assert not marker.exists()
    assert (site.backups(), site.leftovers()) == ([], [])


def test_the_users_own_file_keeps_its_references(site):
    """Only the fetched document is held to inline data: the user's files and programs are theirs,
    merged as kubectl merges them."""
    certificate = site.root / "own.crt"
    certificate.write_text("CERTIFICATE\n")
    own = OTHER.replace("server: https://other.example:443",
                        f"server: https://other.example:443\n    certificate-authority: {certificate}")
    own = own.replace("token: other-token", "exec: {" + EXEC.format(marker=site.root / "m") + "}")
    site.config.write_text(own)
    succeeded(site.run("--yes", "--skip-validation", "--no-backup"))
    config = view(site.config)
    other = next(c["cluster"] for c in config["clusters"] if c["name"] == "other")
    assert base64.b64decode(other["certificate-authority-data"]) == b"CERTIFICATE\n"
    assert next(u["user"] for u in config["users"] if u["name"] == "other-user")["exec"]["command"] == (
        "touch")


# --- aliases --------------------------------------------------------------------------------------

# Address space for the child: 1 GiB, plus what each processor's worker thread reserves for its stack
# and malloc arena. Far more than a document of 64 MiB needs, far less than the aliases would take.
MEMORY_CAP = (1 << 30) + (os.cpu_count() or 1) * (80 << 20)
MIB = 1 << 20


def flat_aliases():
    """One scalar of 1 MiB, used through 3,000 aliases: 3 GB written out."""
    return ("big: &big " + "x" * MIB + "\n" + "copies: [" + ", ".join(["*big"] * 3000) + "]\n")


def nested_aliases():
    """Ten of 100 kB, ten of those, and so on four levels up: 1 GB written out, from some 11,000
    repeated nodes."""
    levels = ["a0: &a0 " + "x" * 100_000]
    for level in range(1, 5):
        levels.append(f"a{level}: &a{level} [" + ", ".join([f"*a{level - 1}"] * 10) + "]")
    return "\n".join(levels) + "\n"


def kubeadm_with(extra):
    return remote_kubeconfig() + extra


@pytest.mark.parametrize("where, message", [
    ("fetched", "Remote kubeconfig is larger than 64 MiB once its aliases are expanded"),
    ("local", "Local kubeconfig is larger than 64 MiB once its aliases are expanded"),
])
@pytest.mark.parametrize("aliases", [flat_aliases, nested_aliases])
def test_a_document_that_aliases_expand_beyond_the_limit_is_refused(site, where, message, aliases):
    hostile = site.root / "hostile.yaml"
    hostile.write_text(kubeadm_with(aliases()))
    if where == "fetched":
        site.plan = {TARGET: {"stdout_file": str(hostile)}}
    else:
        shutil.copy(hostile, site.config)
    before = site.config.read_bytes()
    out = run_qcli(["qcli", "k8s", "update-kubeconfig", "clust_train", "--yes"], env=site.env(),
                   timeout=60, prefix=["prlimit", f"--as={MEMORY_CAP}", "--"])
    assert (out.stdout.decode(), out.exception, out.exception_args) == (FETCHING, "RuntimeError",
                                                                        [message]), out
    assert site.config.read_bytes() == before
    assert (site.backups(), site.leftovers()) == ([], [])
