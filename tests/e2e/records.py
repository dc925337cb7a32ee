"""Builders of service records for fixtures: every required field filled, overrides by keyword."""

from datetime import datetime, timedelta, timezone


def ago(days=0, hours=0, minutes=0):
    """An RFC 3339 time that long before now, so ages print deterministically."""
    moment = datetime.now(timezone.utc) - timedelta(days=days, hours=hours, minutes=minutes, seconds=30)
    return moment.strftime("%Y-%m-%dT%H:%M:%SZ")


def project(fid, name=None, **extra):
    return {"fid": fid, "name": name or f"name-{fid}", "created_at": "2023-01-10T09:00:00Z", **extra}


def teammate(fid, user_name, **extra):
    return {"id": f"usr_{fid}", "fid": fid, "user_name": user_name, "email": None,
            "organization_role": None, "project_ids": [], "deactivated_at": None, **extra}


def instance_type(fid, name, gpus=8, gpu_type="A100", gpu_memory_gb=80, ram_gb=1024, **extra):
    return {"fid": fid, "name": name, "num_cpus": 64, "cpu_type": "EPYC", "ram_gb": ram_gb,
            "num_gpus": gpus, "gpu_type": gpu_type, "gpu_memory_gb": gpu_memory_gb,
            "gpu_socket": "SXM4", "local_storage_gb": 1000, "network_type": "ib", "ib_count": 1,
            "bridge_count": 1, **extra}


def auction(fid, type_fid, region, capacity=1, price="1.00", win="0.90", **extra):
    return {"fid": fid, "instance_type": type_fid, "region": region, "capacity": capacity,
            "last_instance_price": price, "lowest_allocated_price": win,
            "adjustable_memory": False, "default_image_version": None, **extra}


def bid(fid, name, status="Open", created_at="2023-03-01T10:00:00Z", project="p1",
        created_by="tm1", instance_type="it1", region="r1", instances=(), quantity=1, **extra):
    return {"fid": fid, "name": name, "project": project, "created_by": created_by,
            "created_at": created_at, "deactivated_at": None, "limit_price": "12.00",
            "instance_quantity": quantity, "instance_type": instance_type, "region": region,
            "instances": list(instances),
            "launch_specification": {"volumes": [], "ssh_keys": [], "startup_script": None,
                                     "kubernetes_cluster": None, "image_version": None,
                                     "memory_gb": None},
            "status": status, **extra}


def instance(fid, project="p1", status="STATUS_RUNNING", bid_fid="b1", **extra):
    return {"fid": fid, "name": f"name-{fid}", "project": project,
            "created_at": "2023-03-01T10:05:00Z", "created_by": "tm1", "instance_type": "it1",
            "region": "r1", "bid": bid_fid, "reservation": None, "ssh_destination": "203.0.113.10",
            "private_ip": "10.0.0.10", "status": status, **extra}


def cluster(fid, name, project="p1", status="Available", created_at="2023-02-01T08:00:00Z",
            instances=(), **extra):
    return {"fid": fid, "project": project, "name": name, "region": "r1", "created_at": created_at,
            "kube_host": "203.0.113.100", "ssh_keys": [], "instances": list(instances),
            "join_command": None, "status": status, "deleted_at": None, "k8s_version": "v1.29.4",
            **extra}


def projects_with_clusters(count, digits=3):
    """A fixture of `count` projects (p000, p001...), each with one cluster of one instance: a fan-out."""
    fids = [f"p{i:0{digits}d}" for i in range(count)]
    return {"projects": [project(fid) for fid in fids],
            "clusters": [cluster(f"c{fid}", f"k-{fid}", fid, instances=[f"i{fid}"]) for fid in fids],
            "instances": [instance(f"i{fid}", fid) for fid in fids]}
