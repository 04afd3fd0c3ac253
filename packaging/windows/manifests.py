"""Writes the winget and Scoop manifests of a release into its folder.

    python3 packaging/windows/manifests.py dist VERSION

winget installs the MSI, Scoop unpacks the zip. Both download them from
RELEASES, where {version} stands for the release's version: set it to where
the release files are published before publishing the manifests.
"""

import hashlib
import json
import re
import subprocess
import sys
from pathlib import Path

import yaml


def project_homepage():
    """The homepage as the project names it, in CMakeLists.txt."""
    cmake = (Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
    return re.search(r'^\s*HOMEPAGE_URL "([^"]+)"$', cmake, re.MULTILINE)[1]


HOMEPAGE = project_homepage()
RELEASES = HOMEPAGE + "releases/{version}/"
IDENTIFIER = "Squawkorama.Squawkorama"
LICENSE = "ISC"
DESCRIPTION = "A parrot for your terminal that learns one line and says it back three times"
WINGET_SCHEMA = "1.6.0"


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def msi_properties(msi):
    """The Property table of an MSI, as msiinfo exports it."""
    table = subprocess.run(
        ["msiinfo", "export", str(msi), "Property"], check=True, capture_output=True, text=True
    ).stdout
    rows = (line.split("\t", 1) for line in table.splitlines()[3:])
    return {name: value for name, value in rows}


def winget_manifests(msi, url, version):
    properties = msi_properties(msi)
    product = properties["ProductCode"]
    common = {"PackageIdentifier": IDENTIFIER, "PackageVersion": version}
    installer = {
        **common,
        "InstallerType": "msi",
        "Scope": "machine",
        "UpgradeBehavior": "install",
        "Commands": ["squawkorama"],
        "ProductCode": product,
        "AppsAndFeaturesEntries": [
            {
                "DisplayName": properties["ProductName"],
                "Publisher": properties["Manufacturer"],
                "DisplayVersion": properties["ProductVersion"],
                "ProductCode": product,
                "UpgradeCode": properties["UpgradeCode"],
            }
        ],
        "Installers": [
            {"Architecture": "x64", "InstallerUrl": url, "InstallerSha256": sha256(msi).upper()}
        ],
        "ManifestType": "installer",
    }
    locale = {
        **common,
        "PackageLocale": "en-US",
        "Publisher": properties["Manufacturer"],
        "PackageName": "Squawkorama",
        "PackageUrl": HOMEPAGE,
        "License": LICENSE,
        "ShortDescription": DESCRIPTION,
        "Moniker": "squawkorama",
        "ManifestType": "defaultLocale",
    }
    version_manifest = {**common, "DefaultLocale": "en-US", "ManifestType": "version"}
    return {
        f"{IDENTIFIER}.installer.yaml": ("installer", installer),
        f"{IDENTIFIER}.locale.en-US.yaml": ("defaultLocale", locale),
        f"{IDENTIFIER}.yaml": ("version", version_manifest),
    }


def write_winget(path, schema, manifest):
    header = (
        f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{schema}."
        f"{WINGET_SCHEMA}.schema.json\n\n"
    )
    body = yaml.safe_dump(
        {**manifest, "ManifestVersion": WINGET_SCHEMA},
        sort_keys=False,
        allow_unicode=True,
        width=1000,
    )
    path.write_text(header + body, encoding="utf-8")


def scoop_manifest(archive, url, version):
    return {
        "version": version,
        "description": DESCRIPTION,
        "homepage": HOMEPAGE,
        "license": LICENSE,
        "url": url,
        "hash": sha256(archive),
        "extract_dir": archive.name.removesuffix(".zip"),
        "bin": "squawkorama.exe",
    }


def main(folder, version):
    folder = Path(folder)
    releases = RELEASES.format(version=version)
    msi = folder / f"squawkorama-{version}-win64.msi"
    archive = folder / f"squawkorama-{version}-win64.zip"
    for name, (schema, manifest) in winget_manifests(msi, releases + msi.name, version).items():
        write_winget(folder / name, schema, manifest)
    scoop = scoop_manifest(archive, releases + archive.name, version)
    (folder / "squawkorama.json").write_text(json.dumps(scoop, indent=4) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(*sys.argv[1:])
