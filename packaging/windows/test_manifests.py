"""The winget and Scoop manifests that scripts/release.sh writes into dist/:
the fields each package manager requires, and that every file they download
is a release file in dist/ with the SHA-256 they give.

    python3 -m unittest discover -s packaging/windows

SQUAWKORAMA_DIST names another folder of release files than dist/.
"""

import hashlib
import json
import os
import unittest
import zipfile
from pathlib import Path, PurePosixPath
from urllib.parse import unquote, urlsplit

import yaml

DIST = Path(os.environ.get("SQUAWKORAMA_DIST", Path(__file__).resolve().parents[2] / "dist"))
IDENTIFIER = "Squawkorama.Squawkorama"


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def release_file(url):
    """The file in dist/ that an address downloads: the one of its name."""
    return DIST / unquote(PurePosixPath(urlsplit(url).path).name)


class Winget(unittest.TestCase):
    FILES = {
        "version": f"{IDENTIFIER}.yaml",
        "defaultLocale": f"{IDENTIFIER}.locale.en-US.yaml",
        "installer": f"{IDENTIFIER}.installer.yaml",
    }
    COMMON = ["PackageIdentifier", "PackageVersion", "ManifestType", "ManifestVersion"]
    REQUIRED = {
        "version": COMMON + ["DefaultLocale"],
        "defaultLocale": COMMON
        + ["PackageLocale", "Publisher", "PackageName", "License", "ShortDescription"],
        "installer": COMMON + ["Installers"],
    }
    INSTALLER_REQUIRED = ["Architecture", "InstallerType", "InstallerUrl", "InstallerSha256"]

    @classmethod
    def setUpClass(cls):
        cls.manifests = {
            kind: yaml.safe_load((DIST / name).read_text(encoding="utf-8"))
            for kind, name in cls.FILES.items()
        }

    def assertHasFields(self, manifest, fields):
        self.assertEqual([field for field in fields if manifest.get(field) in (None, "", [])], [])

    def test_each_manifest_has_the_fields_of_its_type_in_schema_1_6_or_later(self):
        for kind, fields in self.REQUIRED.items():
            with self.subTest(kind):
                manifest = self.manifests[kind]
                self.assertHasFields(manifest, fields)
                self.assertEqual(manifest["ManifestType"], kind)
                schema = tuple(int(part) for part in manifest["ManifestVersion"].split("."))
                self.assertGreaterEqual(schema, (1, 6, 0))

    def test_the_three_manifests_are_of_one_package_version_and_locale(self):
        packages = {(m["PackageIdentifier"], m["PackageVersion"]) for m in self.manifests.values()}
        self.assertEqual(packages, {(IDENTIFIER, self.manifests["version"]["PackageVersion"])})
        self.assertEqual(
            self.manifests["version"]["DefaultLocale"],
            self.manifests["defaultLocale"]["PackageLocale"],
        )

    def test_each_installer_is_a_release_file_with_its_hash(self):
        manifest = self.manifests["installer"]
        for installer in manifest["Installers"]:
            with self.subTest(installer.get("InstallerUrl")):
                # Fields at the top apply to every installer that does not set them.
                self.assertHasFields({**manifest, **installer}, self.INSTALLER_REQUIRED)
                path = release_file(installer["InstallerUrl"])
                self.assertTrue(path.is_file(), path)
                self.assertEqual(installer["InstallerSha256"].lower(), sha256(path))


class Scoop(unittest.TestCase):
    REQUIRED = ["version", "url", "hash", "bin", "description", "homepage", "license"]

    @classmethod
    def setUpClass(cls):
        cls.manifest = json.loads((DIST / "squawkorama.json").read_text(encoding="utf-8"))

    def test_the_manifest_has_the_fields_scoop_needs(self):
        self.assertEqual([f for f in self.REQUIRED if self.manifest.get(f) in (None, "", [])], [])

    def test_its_version_is_the_winget_manifests(self):
        winget = yaml.safe_load((DIST / f"{IDENTIFIER}.yaml").read_text(encoding="utf-8"))
        self.assertEqual(self.manifest["version"], winget["PackageVersion"])

    def test_the_zip_is_a_release_file_with_its_hash_and_holds_the_program(self):
        path = release_file(self.manifest["url"])
        self.assertTrue(path.is_file(), path)
        self.assertEqual(self.manifest["hash"], sha256(path))
        folder = self.manifest.get("extract_dir", "")
        with zipfile.ZipFile(path) as archive:
            self.assertIn(str(PurePosixPath(folder, self.manifest["bin"])), archive.namelist())


if __name__ == "__main__":
    unittest.main()
