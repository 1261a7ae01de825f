// Opening drawings in a fresh drawing host, for the tests.
#pragma once

#include "drawing_doc.h"
#include "drawing_host.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline QString example(const char* name) { return QString(EXAMPLES_DIR) + "/" + name; }

struct HostFixture : ::testing::Test {
    std::shared_ptr<drawing::DrawingHost> host = drawing::DrawingHost::create();

    host::Ptr<host::Document> open(const QString& path)
    {
        QString error;
        auto doc = host->open(path, &error);
        EXPECT_TRUE(doc) << error.toStdString();
        return doc;
    }
    // A dimension of the sheet by its short name.
    static host::Ptr<host::Dimension> dim(const host::Ptr<host::Document>& doc, const QString& name)
    {
        for (auto d = doc->GetFirstView()->GetFirstDisplayDimension3(); d; d = d->GetNext())
            if (d->GetDimension()->Name() == name) return d->GetDimension();
        ADD_FAILURE() << "no dimension " << name.toStdString();
        return nullptr;
    }
    // Drives a reference dimension the way the program does: driving, write, driven.
    static int drive(const host::Ptr<host::Dimension>& d, double systemValue)
    {
        d->SetDrivenState(2);
        const int status = d->SetSystemValue3(systemValue, 1, {});
        d->SetDrivenState(1);
        return status;
    }
    // Every point of every sketch, to compare geometry before and after.
    static std::vector<double> coordinates(const host::Ptr<host::Document>& doc)
    {
        std::vector<double> out;
        for (auto v = doc->GetFirstView(); v; v = v->GetNextView())
            for (const auto& p : v->GetSketch()->GetSketchPoints2()) out.push_back(p->X()), out.push_back(p->Y());
        return out;
    }
    static std::vector<double> values(const host::Ptr<host::Document>& doc)
    {
        std::vector<double> out;
        auto sheet = doc->GetFirstView();
        for (auto d = sheet ? sheet->GetFirstDisplayDimension3() : nullptr; d; d = d->GetNext())
            out.push_back(d->GetDimension()->Value());
        return out;
    }
};

// A host with a scratch folder to write files into.
struct FilesFixture : HostFixture {
    QTemporaryDir tmp;
    QString write(const char* name, const QByteArray& text)
    {
        const QString path = tmp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
};
