#!/usr/bin/env python3
"""Builds the Windows installer from the folder staff get.

    make-msi.py <dist folder> <version MAJOR.MINOR.PATCH> <output .msi>

Writes the component list of every file of the folder (one component per file, each with a
per-user registry value as its key path, as Windows Installer wants for files in a user's
profile), then runs wixl on Veltorin.wxs and that list. The product code is derived from the
version, so the same version always has the same code and every new version a new one.
"""
import os
import re
import subprocess
import sys
import tempfile
import uuid
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
# Fixed namespace of the product codes: uuid5(PRODUCT_NAMESPACE, version).
PRODUCT_NAMESPACE = uuid.UUID("8d3b2f0e-5a61-4c3e-9f57-0b6d1e2a4c88")


def ident(prefix, rel):
    """An MSI identifier for a path: letters, digits, '_' and '.', unique per path."""
    digest = uuid.uuid5(PRODUCT_NAMESPACE, rel).hex[:8]
    return "%s_%s_%s" % (prefix, re.sub(r"[^A-Za-z0-9_.]", "_", rel)[-40:], digest)


def component_list(dist):
    """The WiX fragment of dist's files, folders nested as on disk."""
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>']
    refs = []

    def folder(path, rel, dir_id):
        entries = sorted(os.listdir(path))
        first = True
        for name in entries:
            full, sub = os.path.join(path, name), (rel + "/" + name if rel else name)
            if os.path.isdir(full):
                sub_id = ident("D", sub)
                out.append('<Directory Id="%s" Name=%s>' % (sub_id, quoteattr(name)))
                folder(full, sub, sub_id)
                out.append("</Directory>")
                continue
            comp = ident("C", sub)
            refs.append(comp)
            out.append('<Component Id="%s" Guid="*" Win64="yes">' % comp)
            out.append('<File Id="%s" Name=%s Source=%s />'
                       % (ident("F", sub), quoteattr(name), quoteattr("dist/" + sub)))
            out.append('<RegistryValue Root="HKCU" Key="Software\\Veltorin\\Installer\\Files" '
                       'Name=%s Type="string" Value="1" KeyPath="yes" />' % quoteattr(sub))
            if first:
                # Removed on uninstall only when empty: the files the program wrote beside
                # itself keep their folders.
                out.append('<RemoveFolder Id="%s" On="uninstall" />' % ident("R", sub))
                first = False
            out.append("</Component>")

    out.append('<DirectoryRef Id="INSTALLDIR">')
    folder(dist, "", "INSTALLDIR")
    out.append("</DirectoryRef>")
    out.append('<ComponentGroup Id="VeltorinFiles">')
    out.extend('<ComponentRef Id="%s" />' % r for r in refs)
    out.append("</ComponentGroup></Fragment></Wix>")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    dist, version, msi = sys.argv[1:]
    if not re.fullmatch(r"\d+\.\d+\.\d+", version):
        sys.exit("make-msi: the version must be MAJOR.MINOR.PATCH (Windows Installer ignores a "
                 "fourth field), not %r" % version)
    if not os.path.isfile(os.path.join(dist, "Veltorin.exe")):
        sys.exit("make-msi: no Veltorin.exe in %s" % dist)
    product = str(uuid.uuid5(PRODUCT_NAMESPACE, "Veltorin " + version)).upper()
    with tempfile.TemporaryDirectory() as tmp:
        # wixl takes sources only by paths relative to the folders of its input files.
        os.symlink(os.path.abspath(dist), os.path.join(tmp, "dist"))
        files = os.path.join(tmp, "files.wxs")
        with open(files, "w", encoding="utf-8") as f:
            f.write(component_list(os.path.abspath(dist)))
        os.makedirs(os.path.dirname(os.path.abspath(msi)), exist_ok=True)
        subprocess.run(["wixl", "--arch", "x64", "-o", msi,
                        "-D", "Version=" + version, "-D", "ProductCode=" + product,
                        os.path.join(HERE, "Veltorin.wxs"), files], check=True)
    print("%s: Veltorin %s, product code {%s}" % (msi, version, product))


if __name__ == "__main__":
    main()
